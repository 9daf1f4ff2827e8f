// The Direct Update end to end: pages generated from inventory files, served
// on 127.0.0.1, downloaded and parsed into new inventory files.
#include "faculty_site.hpp"

#include "inventory/data_directory_lock.hpp"
#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_store.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <map>
#include <set>
#include <vector>

using namespace kestrix::detail;
using kestrix::test::describe;
using kestrix::test::file_server;
using kestrix::test::generate_faculty_site;
using kestrix::test::temp_dir;
using kestrix::test::without_titles;
namespace fs = std::filesystem;
namespace vm = vorel::mediator;

namespace {

// Resolved from the KESTRIX_TEST_FIXTURES_DIR compile definition.
const fs::path fixture_source = fs::path(KESTRIX_TEST_FIXTURES_DIR) / "parsers" / "site_source";

// The exact set of file names a data directory holds after an update. The first test compares the
// directory listing with this set, so a leftover ".new" file or a missing file fails it.
const std::vector<std::string> data_files = {"courses_artsci.txt", "courses_eng.txt",
                                             "courses_artsci_summer.txt", "altwkexcept.txt", "sessions.txt"};

/// A data directory holding small old inventories, and the exceptions and
/// study sessions files of source.
fs::path old_data_directory(const temp_dir& dir, const fs::path& source) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // Each old inventory holds one OLD course, so stale data that was not replaced shows up in any
    // comparison with the expected data.
    dir.write("data/courses_artsci.txt", "OLD100H1F Old_Arts L0101 TBA M10\n");
    dir.write("data/courses_eng.txt", "OLD200H1F Old_Engineering L0101 TBA T10\n");
    dir.write("data/courses_artsci_summer.txt", "OLD300H1Y Old_Summer L0101 TBA W10\n");
    // The update reads these two files from the data directory; the study-sessions test relies on
    // this by editing sessions.txt here.
    fs::copy_file(source / "altwkexcept.txt", data / "altwkexcept.txt");
    fs::copy_file(source / "sessions.txt", data / "sessions.txt");
    return data;
}

// Every file but the data directory's lock file, which stays once made.
std::map<std::string, std::string> file_contents(const fs::path& directory) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(directory))
        contents[entry.path().filename().string()] = temp_dir::read_file(entry.path());
    // The update creates the lock file and it stays, so keeping it would make every before/after
    // comparison differ.
    contents.erase(std::string(kestrix::detail::data_lock_file_name));
    return contents;
}

/// The source data as the update can carry it: the Engineering pages have
/// no titles.
fs::path expected_directory(const temp_dir& dir, const fs::path& source) {
    const fs::path expected = dir / "expected";
    fs::create_directories(expected);
    for (const auto& name : data_files)
        fs::copy_file(source / name, expected / name);
    // The Engineering pages have no titles, so the expected Engineering file is stripped of them
    // to match what the update can produce.
    dir.write("expected/courses_eng.txt", without_titles(temp_dir::read_file(source / "courses_eng.txt")));
    return expected;
}

struct progress_record {
    std::vector<int> values;
    ProgressIndicator indicator() {
        // The callback captures this, so the progress_record must outlive the update that reports
        // to it. The tests check that the last value reported equals this 1000.
        return {[this](int value) { values.push_back(value); }, 1000};
    }
};

/// The Engineering pages carry no titles, and write one meeting per row.
const kestrix::test::description_details engineering_details{false, false, true};

void expect_same_data(const course_timetables& updated, const course_timetables& expected) {
    const auto& got = updated.inventories();
    const auto& want = expected.inventories();
    // Index 1 is compared with engineering_details; indices 0 and 2 are compared with the default
    // details.
    EXPECT_EQ(describe(got[0]), describe(want[0]));
    EXPECT_EQ(describe(got[1], engineering_details), describe(want[1], engineering_details));
    EXPECT_EQ(describe(got[2]), describe(want[2]));
}

class DirectUpdate : public testing::Test {
protected:
    void SetUp() override {
        // An empty warnings file means the generator could express all of the source data in the
        // pages.
        generate_faculty_site(fixture_source, site);
        ASSERT_EQ(temp_dir::read_file(site / "warnings.txt"), "");
    }

    temp_dir dir;
    // Members are initialized in declaration order: site needs dir, and server needs site.
    fs::path site = dir / "site";
    // The server is built before SetUp generates the pages, and tests later delete or replace
    // files. It must therefore read each file when requested, and a missing file gives the 404
    // checked below.
    file_server server{site};
};

TEST_F(DirectUpdate, RebuildsEveryInventoryThroughNewFiles) {
    const fs::path data = old_data_directory(dir, fixture_source);
    progress_record progress;
    // Reading the old data back from disk is not used here; the update itself must rebuild all
    // three inventories.
    const course_timetables updated(course_timetables::from_faculty_websites, progress.indicator(), data, server.pages());

    const course_timetables expected(course_timetables::from_disk, expected_directory(dir, fixture_source));
    expect_same_data(updated, expected);
    // The fixture's sessions.txt defines two study sessions.
    EXPECT_EQ(updated.study_sessions().size(), 2u);

    // The files were replaced, no ".new" file is left, and the files hold
    // exactly the data kept in memory.
    std::set<std::string> names;
    for (const auto& [name, content] : file_contents(data))
        names.insert(name);
    EXPECT_EQ(names, std::set<std::string>(data_files.begin(), data_files.end()));
    // Reloading from disk and comparing with the in-memory result shows the written files match
    // what the update kept.
    const course_timetables reread(course_timetables::from_disk, data);
    expect_same_data(reread, updated);

    ASSERT_FALSE(progress.values.empty());
    // Progress values may repeat but must never go backwards.
    EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
    EXPECT_EQ(progress.values.back(), 1000);
}

TEST_F(DirectUpdate, MissingPageFailsBeforeAnyFileIsTouched) {
    const fs::path data = old_data_directory(dir, fixture_source);
    const auto before = file_contents(data);
    // With the page gone, the server answers 404, which the error reason must contain.
    fs::remove(site / "engineering" / "timetable" / "winter.html");
    progress_record progress;
    try {
        const course_timetables updated(course_timetables::from_faculty_websites, progress.indicator(), data, server.pages());
        ADD_FAILURE() << "the update did not fail";
    } catch (const vm::network_error_t& error) {
        EXPECT_EQ(error.message(), "Unable to download file " + server.urls().engineering_winter);
        EXPECT_NE(error.reason().find("404"), std::string::npos) << error.reason();
        EXPECT_EQ(error.source(), "download_file_impl");
    }
    // Nothing was written, so every file, including the old inventories, is byte-for-byte
    // unchanged.
    EXPECT_EQ(file_contents(data), before);
}

TEST_F(DirectUpdate, DepartmentPageWithoutTableFailsBeforeAnyFileIsTouched) {
    const fs::path data = old_data_directory(dir, fixture_source);
    const auto before = file_contents(data);
    ASSERT_TRUE(fs::exists(site / "artsci/ofr/timetable/summer/mat.html"));
    // The page still exists, so the download succeeds; the failure must come from the parser
    // finding no table.
    std::ofstream(site / "artsci/ofr/timetable/summer/mat.html") << "<html><body>Moved</body></html>";
    progress_record progress;
    EXPECT_ERROR_T(course_timetables(course_timetables::from_faculty_websites, progress.indicator(), data, server.pages()), vm::parser_error_t,
                   "Invalid input file: mat.html", "File does not contain a table with timetable data",
                   "operator()");
    EXPECT_EQ(file_contents(data), before);
}

TEST_F(DirectUpdate, StudySessionsThatDoNotFitFailBeforeAnyFileIsTouched) {
    const fs::path data = old_data_directory(dir, fixture_source);
    // Two DEFAULT sessions break the exactly-one-default rule. The snapshot is taken after this
    // write, so the bad file is part of the expected unchanged state.
    dir.write("data/sessions.txt", "Fall DEFAULT courses_artsci.txt\nSummer DEFAULT courses_artsci_summer.txt\n");
    const auto before = file_contents(data);
    progress_record progress;
    EXPECT_ERROR_T(course_timetables(course_timetables::from_faculty_websites, progress.indicator(), data, server.pages()),
                   vm::error_t, "Invalid study sessions file", "There must be exactly one default study session",
                   "load_study_sessions");
    EXPECT_EQ(file_contents(data), before);
}

TEST_F(DirectUpdate, ManagerSwapsTheNewDataInOnlyOnSuccess) {
    // The store behind TimetableManager::UpdateFromFacultyWebsites.
    timetable_data_store store(old_data_directory(dir, fixture_source).string());
    // current() returns a handle, and the comparisons below compare handles, so equality means no
    // new data was swapped in.
    const auto old_data = store.current();
    progress_record progress;

    // Moving the page away makes the first update fail with a download error; moving it back lets
    // the second update succeed.
    fs::rename(site / "artsci/ofr/timetable/winter/sponsors.htm", dir / "sponsors.htm");
    EXPECT_THROW(store.UpdateFromFacultyWebsites(progress.indicator(), server.urls()), vm::network_error_t);
    EXPECT_EQ(store.current(), old_data);

    fs::rename(dir / "sponsors.htm", site / "artsci/ofr/timetable/winter/sponsors.htm");
    store.UpdateFromFacultyWebsites(progress.indicator(), server.urls());
    EXPECT_NE(store.current(), old_data);
    const course_timetables expected(course_timetables::from_disk, expected_directory(dir, fixture_source));
    expect_same_data(*store.current(), expected);
    // A snapshot taken before still sees the old data.
    EXPECT_EQ(describe(old_data->inventories()[0]).substr(0, 4), "OLD\n");
}

TEST(DirectUpdateSampleData, RebuildsTheBundledSampleData) {
    // Resolved from the KESTRIX_SAMPLE_DATA_DIR compile definition.
    const fs::path sample = KESTRIX_SAMPLE_DATA_DIR;
    temp_dir dir;
    generate_faculty_site(sample, dir / "site");
    file_server server(dir / "site");
    const fs::path data = old_data_directory(dir, sample);

    progress_record progress;
    // The time is only printed; no limit is asserted.
    const auto start = std::chrono::steady_clock::now();
    const course_timetables updated(course_timetables::from_faculty_websites, progress.indicator(), data, server.pages());
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "Direct Update of the sample data: " << seconds << " s\n";

    const course_timetables expected(course_timetables::from_disk, expected_directory(dir, sample));
    // The Arts and Science pages carry everything; some Engineering sections
    // alternate on several days, which their pages cannot say (the generator
    // warns about each), so their timeslots are left out of the comparison.
    EXPECT_EQ(describe(updated.inventories()[0]), describe(expected.inventories()[0]));
    EXPECT_EQ(describe(updated.inventories()[2]), describe(expected.inventories()[2]));
    // All three flags are off here, while engineering_details has its last flag on. This is how
    // the Engineering timeslots are left out of the comparison.
    EXPECT_EQ(describe(updated.inventories()[1], {false, false, false}),
              describe(expected.inventories()[1], {false, false, false}));
    // Only the final value is checked here, not that the values are sorted.
    EXPECT_EQ(progress.values.back(), 1000);
}

} // namespace
