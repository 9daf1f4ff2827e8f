/*
 * Tests reading and writing course load files. A CourseLoad built with a path reads that file
 * against a snapshot and passes each missing course or session to an error handler, whose answer
 * decides whether reading stops. A file that opens leaves the load in courses_selected with its
 * stored configurations ready to be selected. A saved file is a CLD3 line followed by one line per
 * course: the inventory file name, a tab, the key, then one session letter per stored
 * configuration. Malformed, oversized or configuration-heavy files are refused with parser errors
 * that name the path.
 */
#include "kestrix/course_load.hpp"

#include "core/course_load/course_load_fixture.hpp"
#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kestrix::detail;
using namespace kestrix::test;
namespace vm = vorel::mediator;

namespace {

// Builds the path of a file in the fixture's files directory, as a string because open() and the
// expected error messages use string paths.
std::string cld(const std::string& name) { return course_load_fixture("files/" + name).string(); }

// Reduces records to their keys, keeping the course load's order, so a selection can be compared
// with a plain list of strings.
std::vector<std::string> keys_of(const std::vector<course_record>& records) {
    std::vector<std::string> keys;
    for (const auto& r : records)
        keys.push_back(r.key);
    return keys;
}

// Each test starts with a snapshot of the "data" directory, an empty save log, a handler with both
// abort flags off and its own temporary directory.
struct course_load_file_test : testing::Test {
    TimetableSnapshot snapshot = fixture_snapshot();
    save_status_log log;
    recording_handler handler;
    temp_dir dir;

    // The snapshot and handler are passed at construction, so a test that switches to data_changed
    // or sets an abort flag must do so before calling open.
    CourseLoad open(const std::string& path) { return CourseLoad(snapshot, path, log.callback(), handler); }
};

} // namespace

// The configurations are described before any selection so that the expected file text can be
// built from them afterwards.
TEST_F(course_load_file_test, SavedConfigurationsReopenInSelectedOrder) {
    CourseLoad load(snapshot, log.callback());
    load.SelectStudySession(0);
    load.SelectCourses({"CHM247H1", "PHY131H1", "ECO101H1", "BIO120H1"});
    ASSERT_FALSE(load.ComputeConfigurations());
    ASSERT_EQ(load.GetConfigurationCount(), 3u);
    const auto first = load.DescribeConfiguration(0);
    const auto third = load.DescribeConfiguration(2);
    // Selecting {2, 0} makes configuration 2 the first stored one: each saved line carries its
    // letter first, and reopening lists it as configuration 0.
    load.SelectConfigurations({2, 0});
    load.GenerateTimetables(quiet_progress(), no_statistics());
    const auto path = dir / "load.cld";
    // Drops the reports sent by the selection steps so that only the save's own notification
    // (path, saved) is compared.
    log.reports.clear();
    load.Save(path);
    EXPECT_EQ(log.reports, (std::vector<FileSaveStatus>{{path.string(), true}}));
    EXPECT_EQ(load.GetFileName(), path.string());
    EXPECT_TRUE(load.IsSaved());

    // One line per course in the order of configuration 0, the letter of
    // configuration 2 first.
    std::string expected = "CLD3\n";
    // Walks configuration 0's sessions and finds the same course in configuration 2, whose letter
    // is written first; BIO120H1 is fall-only in both, so its line ends in FF.
    for (const auto& [code, type] : first.sessions) {
        const auto in_third = std::find_if(third.sessions.begin(), third.sessions.end(),
                                           [&](const session_choice& s) { return s.first == code; });
        ASSERT_NE(in_third, third.sessions.end());
        expected += "courses_artsci.txt\t" + code + session_letter(in_third->second) + session_letter(type) + "\n";
    }
    EXPECT_EQ(dir.read("load.cld"), expected);
    EXPECT_NE(expected.find("courses_artsci.txt\tBIO120H1FF\n"), std::string::npos);

    log.reports.clear();
    // Reopening sends exactly one report, naming the file as saved. The load stops at
    // courses_selected with both stored configurations, and none is selected yet.
    CourseLoad reopened = open(path.string());
    EXPECT_EQ(log.reports, (std::vector<FileSaveStatus>{{path.string(), true}}));
    EXPECT_EQ(reopened.GetState(), course_load_state::courses_selected);
    EXPECT_EQ(reopened.GetStudySessionName(), "Fall/Winter 2025-26");
    EXPECT_EQ(reopened.GetSelectedCourseCount(), 4u);
    ASSERT_EQ(reopened.GetConfigurationCount(), 2u);
    EXPECT_EQ(session_texts(reopened.DescribeConfiguration(0)), session_texts(third));
    EXPECT_EQ(session_texts(reopened.DescribeConfiguration(1)), session_texts(first));
    // Every course and session of the file was found, so neither handler method was called.
    EXPECT_TRUE(handler.courses.empty());
    EXPECT_TRUE(handler.offerings.empty());
}

TEST_F(course_load_file_test, SessionsOrderedDifferentlyStillMakeTwoConfigurations) {
    CourseLoad load = open(cld("two_configurations.cld"));
    // The selected courses keep the order of the file's lines, not the order of any one
    // configuration.
    EXPECT_EQ(keys_of(load.GetSelectedCourses()), (std::vector<std::string>{"MAT137Y1", "CHM247H1", "PHY131H1"}));
    ASSERT_EQ(load.GetConfigurationCount(), 2u);
    EXPECT_EQ(session_texts(load.DescribeConfiguration(0)),
              (std::vector<std::string>{"CHM247H1F", "MAT137Y1Y", "PHY131H1S"}));
    EXPECT_EQ(session_texts(load.DescribeConfiguration(1)),
              (std::vector<std::string>{"CHM247H1S", "MAT137Y1Y", "PHY131H1F"}));
    // A freshly opened file has no selected configurations, so asking for their count is a state
    // error.
    EXPECT_THROW(load.GetSelectedConfigurationCount(), vm::error_t);
    // The hints page has nothing recorded: both courses wait for a term.
    EXPECT_TRUE(load.ComputeConfigurations());
}

// The study session is not written in the file; it is deduced from the courses, here the default
// Fall/Winter session.
TEST_F(course_load_file_test, ACld1FileNamesCoursesOfTheFirstInventory) {
    CourseLoad load = open(cld("cld1.cld"));
    EXPECT_EQ(keys_of(load.GetSelectedCourses()), (std::vector<std::string>{"MAT137Y1"}));
    EXPECT_EQ(load.GetStudySessionName(), "Fall/Winter 2025-26");
    ASSERT_EQ(load.GetConfigurationCount(), 1u);
    EXPECT_EQ(session_texts(load.DescribeConfiguration(0)), std::vector<std::string>{"MAT137Y1Y"});
}

TEST_F(course_load_file_test, ACld2FileIsReadLikeCld3) {
    // A key naming one term of a split course (ENG140H1_F) is read back as a single fall
    // configuration.
    CourseLoad load = open(cld("split_course.cld"));
    EXPECT_EQ(keys_of(load.GetSelectedCourses()), (std::vector<std::string>{"ENG140H1_F"}));
    ASSERT_EQ(load.GetConfigurationCount(), 1u);
    EXPECT_EQ(session_texts(load.DescribeConfiguration(0)), std::vector<std::string>{"ENG140H1F"});
}

// In data_changed, PHY131H1 is gone and CHM247H1 has no spring session. The handler records the
// missing key and the offering text and lets reading go on. PHY131H1 is removed from every
// configuration, and the configuration needing CHM247H1S is dropped, leaving one configuration of
// two courses.
TEST_F(course_load_file_test, MissingCoursesAndSessionsGoToTheHandler) {
    snapshot = fixture_snapshot("data_changed");
    CourseLoad load = open(cld("two_configurations.cld"));
    EXPECT_EQ(handler.courses, std::vector<std::string>{"PHY131H1"});
    // Only the second configuration takes CHM247H1 in the spring.
    EXPECT_EQ(handler.offerings, std::vector<std::string>{"CHM247H1S"});
    EXPECT_EQ(keys_of(load.GetSelectedCourses()), (std::vector<std::string>{"MAT137Y1", "CHM247H1"}));
    ASSERT_EQ(load.GetConfigurationCount(), 1u);
    EXPECT_EQ(session_texts(load.DescribeConfiguration(0)), (std::vector<std::string>{"CHM247H1F", "MAT137Y1Y"}));
    EXPECT_EQ(log.reports.size(), 1u);
}

// A handler that answers true stops reading. Stopping on the course throws an error from
// must_find, while stopping on the offering throws a parser error. Neither refused open sends a
// save report.
TEST_F(course_load_file_test, TheHandlerCanAbortReading) {
    snapshot = fixture_snapshot("data_changed");
    handler.abort_on_course = true;
    EXPECT_ERROR_T(open(cld("two_configurations.cld")), vm::error_t, "Unable to locate PHY131H1 in inventory",
                   "unknown", "must_find");
    // A fresh handler tolerates the lost course again, so this second open gets past PHY131H1 and
    // reaches the missing spring session.
    handler = recording_handler{};
    handler.abort_on_offering = true;
    EXPECT_ERROR_T(open(cld("two_configurations.cld")), vm::parser_error_t,
                   "There is no session 'S' in course 'CHM247H1'", "unknown", "unknown");
    EXPECT_TRUE(log.reports.empty());
}

// Losing every course still opens the file, in courses_selected with zero courses and zero
// configurations, instead of failing.
TEST_F(course_load_file_test, AFileWhoseCoursesAreAllGoneStillOpens) {
    snapshot = fixture_snapshot("data_changed");
    CourseLoad load = open(cld("only_lost_course.cld"));
    EXPECT_EQ(handler.courses, std::vector<std::string>{"PHY131H1"});
    EXPECT_EQ(load.GetState(), course_load_state::courses_selected);
    EXPECT_EQ(load.GetSelectedCourseCount(), 0u);
    EXPECT_EQ(load.GetConfigurationCount(), 0u);
}

// A key containing a slash must survive a save and a reopen unchanged, with its session letter
// appended straight after it.
TEST_F(course_load_file_test, ASeminarWithAMergedFirstSectionIsSavedAndReopened) {
    CourseLoad opened = open(cld("merged_seminar.cld"));
    EXPECT_EQ(keys_of(opened.GetSelectedCourses()), (std::vector<std::string>{"CHM299H1_F_L0101/L0201", "MAT137Y1"}));

    CourseLoad load(snapshot, log.callback());
    load.SelectStudySession(0);
    // A fall-only course and a full-year course have one arrangement, so the load is already in
    // configs_selected and can generate without computing or selecting.
    load.SelectCourses({"CHM299H1_F_L0101/L0201", "MAT137Y1"});
    load.GenerateTimetables(quiet_progress(), no_statistics());
    load.Save(dir / "seminar.cld");
    EXPECT_NE(dir.read("seminar.cld").find("courses_artsci.txt\tCHM299H1_F_L0101/L0201F\n"), std::string::npos);
    CourseLoad reopened = open((dir / "seminar.cld").string());
    EXPECT_EQ(keys_of(reopened.GetSelectedCourses()), keys_of(load.GetSelectedCourses()));
    EXPECT_EQ(reopened.GetConfigurationCount(), 1u);
}

// A line repeated in the file adds its course once; 4 timetables is MAT137Y1 alone (2 lectures x 2
// tutorials), so nothing is doubled.
TEST_F(course_load_file_test, ARepeatedLineSelectsItsCourseOnce) {
    CourseLoad load = open(cld("repeated_line.cld"));
    EXPECT_EQ(keys_of(load.GetSelectedCourses()), std::vector<std::string>{"MAT137Y1"});
    // An opened file stops at courses_selected, so its stored configuration must be selected
    // before generating.
    load.SelectConfigurations({0});
    load.GenerateTimetables(quiet_progress(), no_statistics());
    EXPECT_EQ(load.GetTimetableCount(0), 4u);
}

// Each refused file is named in the message, and the source shows which check refused it.
// course_load covers bad structure, must_find an unknown inventory, deduce_study_session zero or
// several sessions, and ifstream an unreadable path. None sends a save report.
TEST_F(course_load_file_test, MalformedFilesAreRefused) {
    const auto path = [](const char* name) { return cld(name); };
    EXPECT_ERROR_T(open(path("carriage_return.cld")), vm::parser_error_t,
                   path("carriage_return.cld") + " is not a valid course load file", "unknown", "course_load");
    EXPECT_ERROR_T(open(path("mixed_letter_counts.cld")), vm::parser_error_t,
                   path("mixed_letter_counts.cld") + ": not a valid course load file", "unknown", "course_load");
    EXPECT_ERROR_T(open(path("bad_token.cld")), vm::parser_error_t,
                   path("bad_token.cld") + ": not a valid course load file", "unknown", "course_load");
    EXPECT_ERROR_T(open(path("unknown_inventory.cld")), vm::error_t, "courses_law.txt: no such inventory file",
                   "unknown", "must_find");
    // A file holding only the magic line has no course to deduce a study session from.
    EXPECT_ERROR_T(open(path("magic_only.cld")), vm::error_t, "uniqueness constraint violated: no object at all",
                   "unknown", "deduce_study_session");
    EXPECT_ERROR_T(open(path("two_study_sessions.cld")), vm::error_t,
                   "uniqueness constraint violated: duplicate object", "unknown", "deduce_study_session");
    const auto missing = (dir / "missing.cld").string();
    EXPECT_ERROR_T(open(missing), vm::error_t, "Failed to open file '" + missing + "'", "unknown", "ifstream");
    EXPECT_TRUE(log.reports.empty());
}

TEST_F(course_load_file_test, AFileLargerThanOneMebibyteIsRefused) {
    // Valid lines (repeats are ignored) padded with trailing blanks to the
    // size allowed exactly.
    const std::string line = "courses_artsci.txt\tMAT137Y1Y\n";
    std::string text = "CLD3\n";
    // The loop stops while at least two more lines still fit, so the final padding count below
    // can't go negative. With 29-byte lines, that final line adds 28 bytes, then padding, then one
    // newline, for exactly 1048576 bytes.
    while (text.size() + 2 * line.size() <= (std::size_t{1} << 20))
        text += line;
    text += line.substr(0, line.size() - 1) + std::string((std::size_t{1} << 20) - text.size() - line.size(), ' ') +
            "\n";
    ASSERT_EQ(text.size(), std::size_t{1} << 20);
    const auto fits = dir.write("fits.cld", text);
    // A file of exactly 1 MiB, with trailing blanks on its last line, still opens, and its
    // repeated lines give one course.
    EXPECT_EQ(open(fits.string()).GetSelectedCourseCount(), 1u);

    // One extra byte is refused, and the reason states the size limit.
    const auto too_large = dir.write("too_large.cld", text + " ");
    EXPECT_ERROR_T(open(too_large.string()), vm::parser_error_t,
                   too_large.string() + " is not a valid course load file",
                   "A course load file is never larger than 1 MiB", "course_load");
}

// Each letter after a key is one stored configuration, so one line with count letters stores count
// configurations. 10000 is accepted, while 1000000 is refused with both numbers in the message.
TEST_F(course_load_file_test, StoredConfigurationsAreCappedLikeComputedOnes) {
    const auto with_letters = [&](std::size_t count) {
        // Every call writes the same file name, so the second call overwrites the first.
        return dir.write("many.cld", "CLD3\ncourses_artsci.txt\tMAT137Y1" + std::string(count, 'Y') + "\n");
    };
    EXPECT_EQ(open(with_letters(10000).string()).GetConfigurationCount(), 10000u);
    const auto too_many = with_letters(1000000).string();
    EXPECT_ERROR_T(open(too_many), vm::parser_error_t,
                   too_many + ": too many stored configurations (1000000; a course load holds at most 10000)", "unknown",
                   "course_load");
}

// An empty configuration selection is accepted and generation succeeds, but Save refuses the empty
// load and creates no file.
TEST_F(course_load_file_test, SavingWithoutConfigurationsIsRefused) {
    CourseLoad load(snapshot, log.callback());
    load.SelectStudySession(0);
    load.SelectCourses({"CHM247H1", "PHY131H1"});
    load.SelectConfigurations({});
    load.GenerateTimetables(quiet_progress(), no_statistics());
    EXPECT_ERROR_T(load.Save(dir / "empty.cld"), vm::error_t, "Course load is empty (this shouldn't happen!)",
                   "unknown", "save");
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.cld"));
}
