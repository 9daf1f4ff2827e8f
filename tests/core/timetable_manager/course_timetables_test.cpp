/*
 * Tests building course_timetables from a data directory on disk. It checks the fixed table of
 * three inventories, with their paths, faculty rules objects and parsers, and the study sessions
 * read from sessions.txt, which point back into that table. Failures are also covered: a missing
 * file raises an ifstream error that names the full path, and malformed inventory or sessions
 * files raise their own errors.
 */
#include "timetable_manager/course_timetables.hpp"

#include "parsers/artsci_fall_winter_parser.hpp"
#include "parsers/artsci_summer_parser.hpp"
#include "parsers/engineering_parser.hpp"
#include "inventory/faculty_logic.hpp"
#include "data_directory_files.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using kestrix::detail::artsci_faculty_logic;
using kestrix::detail::course_timetables;
using kestrix::detail::engineering_faculty_logic;
using kestrix::test::temp_dir;
namespace vm = vorel::mediator; // glibc has an error_t of its own

namespace {

// The title of the first activity of a department; at() throws out_of_range when the inventory or
// department is absent.
std::string title_of(const course_timetables& data, std::size_t inventory, const std::string& department) {
    return data.inventories().at(inventory).activities().at(department).front().title();
}

} // namespace

TEST(CourseTimetables, BuildsTheFixedInventoryTableAndTheStudySessionsFromDisk) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    const course_timetables data(course_timetables::from_disk, dir.path());

    const auto& inventories = data.inventories();
    ASSERT_EQ(inventories.size(), 3u);
    const char* names[] = {"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(inventories[i].name(), names[i]);
        EXPECT_EQ(inventories[i].path(), dir.path() / names[i]);
        // All three inventories share the one alternate-week exceptions file.
        EXPECT_EQ(inventories[i].exceptions_path(), dir.path() / "altwkexcept.txt");
        ASSERT_NE(inventories[i].rules(), nullptr);
    }
    EXPECT_NE(dynamic_cast<const artsci_faculty_logic*>(inventories[0].rules().get()), nullptr);
    EXPECT_NE(dynamic_cast<const engineering_faculty_logic*>(inventories[1].rules().get()), nullptr);
    EXPECT_NE(dynamic_cast<const artsci_faculty_logic*>(inventories[2].rules().get()), nullptr);
    // The two Arts and Science inventories do not share their rules object.
    EXPECT_NE(inventories[0].rules(), inventories[2].rules());
    EXPECT_NE(dynamic_cast<const kestrix::detail::ArtsciFallWinterParser*>(inventories[0].parser().get()), nullptr);
    EXPECT_NE(dynamic_cast<const kestrix::detail::EngineeringParser*>(inventories[1].parser().get()), nullptr);
    EXPECT_NE(dynamic_cast<const kestrix::detail::ArtsciSummerParser*>(inventories[2].parser().get()), nullptr);

    // The written "Organic_Chemistry_v1" is read back with spaces for underscores.
    EXPECT_EQ(title_of(data, 0, "CHM"), "Organic Chemistry v1");
    EXPECT_EQ(title_of(data, 0, "MAT"), "Calculus");
    EXPECT_EQ(title_of(data, 1, "APS"), "Orientation v1");
    EXPECT_EQ(title_of(data, 2, "BIO"), "Adaptation v1");

    EXPECT_EQ(data.study_sessions_file(), dir.path() / "sessions.txt");
    const auto& sessions = data.study_sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].name(), "Fall/Winter v1");
    // Only the session marked DEFAULT in sessions.txt is the default.
    EXPECT_TRUE(sessions[0].is_default());
    ASSERT_EQ(sessions[0].inventories().size(), 2u);
    EXPECT_EQ(sessions[0].inventories()[0], &inventories[0]);
    EXPECT_EQ(sessions[0].inventories()[1], &inventories[1]);
    EXPECT_EQ(sessions[1].name(), "Summer v1");
    EXPECT_FALSE(sessions[1].is_default());
    ASSERT_EQ(sessions[1].inventories().size(), 1u);
    EXPECT_EQ(sessions[1].inventories()[0], &inventories[2]);
    // Faculty names are joined with ", " in the order of the session's inventories.
    EXPECT_EQ(sessions[0].faculty_names(), "Faculty of Arts and Science, Faculty of Applied Science and Engineering");
}

TEST(CourseTimetables, ReadsTheBundledSampleData) {
    // The directory comes from a macro defined for the build, not from a temp_dir.
    const course_timetables data(course_timetables::from_disk, KESTRIX_SAMPLE_DATA_DIR);
    for (const auto& each : data.inventories())
        EXPECT_FALSE(each.activities().empty()) << each.name();
    EXPECT_EQ(data.study_sessions().size(), 2u);
}

class CourseTimetablesMissingFile : public testing::TestWithParam<const char*> {};

TEST_P(CourseTimetablesMissingFile, NamesTheFullPathOfTheMissingFile) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    // One file is removed per case, so every data file is shown to be required.
    std::filesystem::remove(dir / GetParam());
    EXPECT_ERROR_T(course_timetables(course_timetables::from_disk, dir.path()), vm::error_t,
                   "Failed to open file '" + (dir / GetParam()).string() + "'", "unknown", "ifstream");
}

INSTANTIATE_TEST_SUITE_P(EveryDataFile, CourseTimetablesMissingFile,
                         testing::ValuesIn(kestrix::test::manager_data_files), [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

TEST(CourseTimetables, MalformedFilesFailWithTheirOwnErrors) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    // Two times with no course code give an inventory with no activities.
    dir.write("courses_artsci_summer.txt", "M10 T11\n");
    EXPECT_ERROR_T(course_timetables(course_timetables::from_disk, dir.path()), vm::parser_error_t,
                   "Inventory has no activities - something went wrong", "unknown", "load");

    // Rewrites the v1 files, so each case below fails only on the file it changes.
    kestrix::test::write_data_directory(dir, "v1");
    // Two DEFAULT sessions break the one-default rule.
    dir.write("sessions.txt", "One DEFAULT courses_artsci.txt\nTwo DEFAULT courses_eng.txt\n");
    EXPECT_ERROR_T(course_timetables(course_timetables::from_disk, dir.path()), vm::error_t,
                   "Invalid study sessions file", "There must be exactly one default study session",
                   "load_study_sessions");

    // The session names an inventory that is not in the fixed table.
    dir.write("sessions.txt", "Law DEFAULT courses_law.txt\n");
    EXPECT_ERROR_T(course_timetables(course_timetables::from_disk, dir.path()), vm::error_t,
                   "Unable to find inventory courses_law.txt, required by session Law", "unknown",
                   "must_find_if");
}
