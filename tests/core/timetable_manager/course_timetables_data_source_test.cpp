// Rebuilding the course data from a data source (the website update) without
// a network: the source is a set of texts in memory.
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_source.hpp"
#include "timetable_manager/timetable_data_store.hpp"
#include "data_directory_files.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using kestrix::detail::course_timetables;
using kestrix::detail::ITimetableDataSource;
using kestrix::detail::ProgressIndicator;
using kestrix::detail::timetable_data_store;
using kestrix::test::temp_dir;
namespace fs = std::filesystem;
namespace vm = vorel::mediator; // glibc has an error_t of its own

namespace {

// Serves texts by name through one reused stream, as the website source does.
class text_source final : public ITimetableDataSource {
public:
    // Texts keyed by file name; at() throws out_of_range for a name that was not set.
    std::map<std::string, std::string> texts;
    // Every requested name, in order, so a test can check which inventories were read and in what
    // order.
    std::vector<std::string> asked;
    /// Thrown instead of serving this name.
    std::string failing_name;

    // The returned stream is shared, so it holds the requested text only until the next call.
    std::istream& GetTimetableFile(const std::string& name) override {
        asked.push_back(name);
        if (name == failing_name)
            throw std::invalid_argument("stoi");
        // Clears the end-of-file and fail flags left by the previous read; without this, the
        // refilled stream would still report failure.
        stream_.clear();
        stream_.str(texts.at(name));
        return stream_;
    }

private:
    std::istringstream stream_;
};

class CourseTimetablesFromSource : public testing::Test {
protected:
    temp_dir dir;
    text_source source;
    std::vector<int> progress;

    // The directory holds the v1 files while the source serves the v2 texts, so a test can tell
    // which generation ended up loaded.
    void SetUp() override {
        kestrix::test::write_data_directory(dir, "v1");
        temp_dir v2;
        kestrix::test::write_data_directory(v2, "v2");
        // Only the inventory files are served. The v2 directory is removed when SetUp returns, but
        // its texts have already been copied.
        for (const auto name : course_timetables::inventory_file_names)
            source.texts[std::string(name)] = v2.read(std::string(name));
    }

    // The progress callback records each reported value; range is the value reported at the end.
    ProgressIndicator recorder(unsigned range) {
        return {[this](int value) { progress.push_back(value); }, range};
    }

    // Takes a snapshot of the directory, ignoring the lock file, before and after a build that
    // must throw, and requires both to be equal.
    void expect_failure_changes_nothing(const std::function<void()>& build) {
        const auto before = kestrix::test::data_files_of(dir.path());
        EXPECT_ANY_THROW(build());
        EXPECT_EQ(kestrix::test::data_files_of(dir.path()), before);
    }
};

TEST_F(CourseTimetablesFromSource, ReadsEveryInventoryThenInstallsThemAndReadsTheSessions) {
    const course_timetables data(source, recorder(100), dir.path());
    // The inventories are requested in the fixed table order.
    EXPECT_EQ(source.asked, (std::vector<std::string>{"courses_artsci.txt", "courses_eng.txt",
                                                      "courses_artsci_summer.txt"}));
    EXPECT_EQ(data.inventories()[1].activities().at("APS").front().title(), "Orientation v2");
    EXPECT_EQ(data.study_sessions().size(), 2u);
    // Sessions are not served by the source, so they are still read from the v1 file on disk.
    EXPECT_EQ(data.study_sessions()[0].name(), "Fall/Winter v1"); // read from disk
    // A session points into the inventories that this course_timetables owns.
    EXPECT_EQ(data.study_sessions()[0].inventories()[0], &data.inventories()[0]);
    // The files hold exactly the data kept in memory.
    for (const auto& each : data.inventories()) {
        std::ostringstream printed;
        each.print(printed);
        EXPECT_EQ(dir.read(each.name()), printed.str()) << each.name();
        // The written files carry the v2 title, in which the spaces are saved as underscores.
        EXPECT_NE(printed.str().find("_v2"), std::string::npos) << each.name();
    }
    // Three inventories plus the exceptions file and sessions.txt; the lock file is excluded.
    EXPECT_EQ(kestrix::test::data_files_of(dir.path()).size(), 5u); // no ".new" file left
    // With three inventories and range 100, reading inventory i reports i*100/3 in integer
    // division: 33, 66 and 100.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
}

TEST_F(CourseTimetablesFromSource, ReportsOnlyWhenTheWholeNumberChanges) {
    const course_timetables data(source, recorder(2), dir.path());
    // With range 2 the values are 2/3 = 0, 4/3 = 1 and 2, all different, so all three are
    // reported.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2}));
    progress.clear();
    const course_timetables again(source, recorder(1), dir.path());
    // With range 1 the values are 0, 0 and 1, and the repeated 0 is not reported again.
    EXPECT_EQ(progress, (std::vector<int>{0, 1}));
}

TEST_F(CourseTimetablesFromSource, AnInventoryThatCannotBeReadWritesNothing) {
    // X is not a day letter, so the last inventory fails to read.
    source.texts["courses_artsci_summer.txt"] = "BIO120H1F Adaptation L5101 Roe,_C. X6-8\n";
    expect_failure_changes_nothing([&] { course_timetables(source, recorder(100), dir.path()); });
    EXPECT_EQ(progress, (std::vector<int>{33, 66})); // the first two were read
}

TEST_F(CourseTimetablesFromSource, AFailedNumberConversionIsAParserError) {
    // courses_eng.txt is the second inventory, so it throws partway through the update.
    source.failing_name = "courses_eng.txt";
    const auto before = kestrix::test::data_files_of(dir.path());
    EXPECT_ERROR_T(course_timetables(source, recorder(100), dir.path()), vm::parser_error_t,
                   "Unable to update inventory", "A parse error occurred", "course_timetables");
    EXPECT_EQ(kestrix::test::data_files_of(dir.path()), before);
}

TEST_F(CourseTimetablesFromSource, ASessionsFileThatDoesNotFitRenamesNothing) {
    // The sessions file names an inventory outside the table, which fails after all inventories
    // were read.
    dir.write("sessions.txt", "Only courses_artsci.txt courses_missing.txt\n");
    const auto before = kestrix::test::data_files_of(dir.path());
    EXPECT_ERROR_T(course_timetables(source, recorder(100), dir.path()), vm::error_t,
                   "Unable to find inventory courses_missing.txt, required by session Only", "unknown",
                   "must_find_if");
    EXPECT_EQ(kestrix::test::data_files_of(dir.path()), before);
}

TEST_F(CourseTimetablesFromSource, AStopRequestedWhileReadingWritesNothing) {
    // Throws on the 66 that follows the second inventory, while reading is still under way.
    const ProgressIndicator stopping{[](int value) {
                                         if (value >= 66)
                                             throw vm::gracefully_stop_exception();
                                     },
                                     100};
    const auto before = kestrix::test::data_files_of(dir.path());
    EXPECT_THROW(course_timetables(source, stopping, dir.path()), vm::gracefully_stop_exception);
    EXPECT_EQ(kestrix::test::data_files_of(dir.path()), before);
}

TEST_F(CourseTimetablesFromSource, TheStoreSwapsTheNewDataInOnlyOnSuccess) {
    timetable_data_store store(dir.path().string());
    // Holds the current data shared; the test compares pointers to see whether a swap happened.
    const auto old_data = store.current();

    // A text with no course lines, which loading refuses.
    source.texts["courses_eng.txt"] = "no activities here\n";
    EXPECT_ERROR_T(store.UpdateFromDataSource(source, recorder(100)), vm::parser_error_t,
                   "Inventory has no activities - something went wrong", "unknown", "load");
    EXPECT_EQ(store.current(), old_data);

    source.texts["courses_eng.txt"] = "APS100H1F Orientation_v3 L0101 Lee,_B. T9 R9\n";
    store.UpdateFromDataSource(source, recorder(100));
    // A successful update swaps in a new object.
    EXPECT_NE(store.current(), old_data);
    EXPECT_EQ(store.current()->inventories()[1].activities().at("APS").front().title(), "Orientation v3");
    // The earlier object was not changed by the swap and still holds v1 throughout.
    EXPECT_EQ(kestrix::test::generation_tag(*old_data), "v1");
}

} // namespace
