/*
 * Tests CourseLoad's states, from empty through session_selected, courses_selected and
 * configs_selected to timetables_generated. Each call is allowed only in some states, and a
 * refused call leaves the state and save reports as they were. course_load_driver reaches a given
 * state by running the steps in order with the four-course selection and configurations {0, 2};
 * the StateErrors suite uses it to check the source and reason of each out-of-state call. Course
 * and configuration changes send save reports with an empty name and unsaved, while sorting sends
 * none. Other tests cover configuration choice, term hints, the catalogue and timetable
 * generation.
 */
#include "kestrix/course_load.hpp"

#include "core/course_load/course_load_fixture.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace kestrix::detail;
using namespace kestrix::test;
namespace vm = vorel::mediator;

namespace {

// Every state error carries this same message; only the reason and the source tag differ between
// cases.
const std::string state_message = "This action is not expected in this course load state";

// Half courses offered in both terms.
const std::vector<std::string> two_open_courses{"CHM247H1", "PHY131H1"};
// Three offered in both terms and a fall one: three configurations.
const std::vector<std::string> three_configurations{"CHM247H1", "PHY131H1", "ECO101H1", "BIO120H1"};

std::vector<std::string> keys_of(const std::vector<course_record>& records) {
    std::vector<std::string> keys;
    for (const auto& r : records)
        keys.push_back(r.key);
    return keys;
}

// A course load over the fixture data, with its notifications.
struct course_load_driver {
    // The load is built from this snapshot and from log's callback, both declared first so they
    // exist when it is constructed.
    TimetableSnapshot snapshot = fixture_snapshot();
    save_status_log log;
    // Held in an optional so a test can destroy the load and observe the report sent when it goes
    // away.
    std::optional<CourseLoad> load{std::in_place, snapshot, log.callback()};

    CourseLoad& cl() { return *load; }

    // Runs every step up to the target, relying on the states being ordered. The four courses give
    // three configurations that are not selected automatically, so {0, 2} is selected explicitly
    // to reach configs_selected.
    void reach(course_load_state state) {
        if (state >= course_load_state::session_selected)
            cl().SelectStudySession(0);
        if (state >= course_load_state::courses_selected)
            cl().SelectCourses(three_configurations);
        if (state >= course_load_state::configs_selected) {
            cl().ComputeConfigurations();
            cl().SelectConfigurations({0, 2});
        }
        if (state >= course_load_state::timetables_generated)
            cl().GenerateTimetables(quiet_progress(), no_statistics());
        ASSERT_EQ(cl().GetState(), state);
    }
};

// Mixing the driver into the fixture lets tests call cl() and reach() directly.
struct course_load_test : testing::Test, course_load_driver {};

} // namespace

// Selecting a session alone sends no report; destroying the load sends exactly one, with an empty
// name and unsaved.
TEST_F(course_load_test, ANewCourseLoadReportsNothingUntilItsFirstChange) {
    EXPECT_EQ(cl().GetState(), course_load_state::empty);
    EXPECT_EQ(cl().GetFileName(), "");
    EXPECT_FALSE(cl().IsSaved());
    cl().SelectStudySession(0);
    EXPECT_TRUE(log.reports.empty());
    load.reset();
    EXPECT_EQ(log.reports, (std::vector<FileSaveStatus>{{"", false}}));
}

// The fixture data has two sessions, so index 2 is refused and the load stays empty; unselecting
// the session also returns to empty.
TEST_F(course_load_test, ListsTheStudySessionsOfItsData) {
    const auto sessions = cl().GetStudySessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].name, "Fall/Winter 2025-26");
    EXPECT_TRUE(sessions[0].is_default);
    EXPECT_EQ(sessions[1].name, "Summer 2026");
    EXPECT_FALSE(sessions[1].is_default);
    EXPECT_ERROR_T(cl().SelectStudySession(2), vm::error_t, "Invalid study session index",
                   "Index 2 given, but there are 2", "select_study_session");
    EXPECT_EQ(cl().GetState(), course_load_state::empty);
    cl().SelectStudySession(1);
    EXPECT_EQ(cl().GetStudySessionName(), "Summer 2026");
    cl().UnselectStudySession();
    EXPECT_EQ(cl().GetState(), course_load_state::empty);
}

namespace {

// One out-of-state call: the state reached first, the call to make, and the source tag and reason
// the error must carry.
struct state_error_case {
    const char* name;
    course_load_state state;
    std::function<void(CourseLoad&)> call;
    const char* source;
    const char* reason;
};

// Prints only the case name, so a failing case is identified by a readable name instead of its
// bytes.
void PrintTo(const state_error_case& c, std::ostream* out) { *out << c.name; }

class StateErrors : public testing::TestWithParam<state_error_case> {};

} // namespace

TEST_P(StateErrors, LeaveTheCourseLoadAsItWas) {
    const auto& c = GetParam();
    course_load_driver fixture;
    fixture.reach(c.state);
    // The report count is taken after reaching the state, so any report the refused call sent
    // would show up.
    const auto reports = fixture.log.reports.size();
    EXPECT_ERROR_T(c.call(fixture.cl()), vm::error_t, state_message, c.reason, c.source);
    EXPECT_EQ(fixture.cl().GetState(), c.state);
    EXPECT_EQ(fixture.log.reports.size(), reports);
}

// A "state_error" case needs exactly one state, while "state_error_min" accepts that state or any
// later one. For example, GetStudySessionName works from session_selected onwards, whereas
// SelectCourses works only in session_selected. Case names become test names, so each must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    CourseLoad, StateErrors,
    testing::Values(
        state_error_case{"StudySessionNameWhenEmpty", course_load_state::empty,
                         [](CourseLoad& c) { c.GetStudySessionName(); }, "state_error_min",
                         "Expected state session_selected or greater, but state is empty"},
        state_error_case{"CatalogueWhenEmpty", course_load_state::empty,
                         [](CourseLoad& c) { c.GetCourseCatalogue(); }, "state_error_min",
                         "Expected state session_selected or greater, but state is empty"},
        state_error_case{"SelectCoursesWhenEmpty", course_load_state::empty,
                         [](CourseLoad& c) { c.SelectCourses({"MAT137Y1"}); }, "state_error",
                         "Expected state session_selected, but state is empty"},
        state_error_case{"SecondStudySession", course_load_state::session_selected,
                         [](CourseLoad& c) { c.SelectStudySession(1); }, "state_error",
                         "Expected state empty, but state is session_selected"},
        state_error_case{"UnselectStudySessionWithCourses", course_load_state::courses_selected,
                         [](CourseLoad& c) { c.UnselectStudySession(); }, "state_error",
                         "Expected state session_selected, but state is courses_selected"},
        state_error_case{"SetConfigurationsBeforeCourses", course_load_state::session_selected,
                         [](CourseLoad& c) { c.SetConfigurations({}); }, "state_error_min",
                         "Expected state courses_selected or greater, but state is session_selected"},
        state_error_case{"SetConfigurationsAfterSelecting", course_load_state::configs_selected,
                         [](CourseLoad& c) { c.SetConfigurations({}); }, "state_error",
                         "Expected state courses_selected, but state is configs_selected"},
        state_error_case{"SelectedConfigurationsBeforeSelecting", course_load_state::courses_selected,
                         [](CourseLoad& c) { c.GetSelectedConfigurationCount(); }, "state_error_min",
                         "Expected state configs_selected or greater, but state is courses_selected"},
        state_error_case{"GenerateBeforeSelecting", course_load_state::courses_selected,
                         [](CourseLoad& c) { c.GenerateTimetables(quiet_progress(), no_statistics()); },
                         "state_error_min", "Expected state configs_selected or greater, but state is courses_selected"},
        state_error_case{"GenerateTwice", course_load_state::timetables_generated,
                         [](CourseLoad& c) { c.GenerateTimetables(quiet_progress(), no_statistics()); },
                         "state_error", "Expected state configs_selected, but state is timetables_generated"},
        state_error_case{"ComputeAfterSelecting", course_load_state::configs_selected,
                         [](CourseLoad& c) { c.ComputeConfigurations(); }, "state_error",
                         "Expected state courses_selected, but state is configs_selected"},
        state_error_case{"TimetableCountBeforeGenerating", course_load_state::configs_selected,
                         [](CourseLoad& c) { c.GetTimetableCount(0); }, "state_error",
                         "Expected state timetables_generated, but state is configs_selected"},
        state_error_case{"SortBeforeGenerating", course_load_state::configs_selected,
                         [](CourseLoad& c) { c.SortTimetables(0, {0}, quiet_progress()); }, "state_error",
                         "Expected state timetables_generated, but state is configs_selected"},
        state_error_case{"SaveBeforeGenerating", course_load_state::configs_selected,
                         [](CourseLoad& c) { c.Save("unused.cld"); }, "state_error",
                         "Expected state timetables_generated, but state is configs_selected"},
        state_error_case{"DiscardBeforeGenerating", course_load_state::configs_selected,
                         [](CourseLoad& c) { c.DiscardTimetables(); }, "state_error",
                         "Expected state timetables_generated, but state is configs_selected"},
        state_error_case{"UnselectCoursesWithConfigurations", course_load_state::timetables_generated,
                         [](CourseLoad& c) { c.UnselectCourses(); }, "state_error",
                         "Expected state courses_selected, but state is timetables_generated"}),
    [](const testing::TestParamInfo<state_error_case>& info) { return std::string(info.param.name); });

// A full-year and a fall-only course have one arrangement. SelectCourses therefore also selects
// it, reaching configs_selected and sending two reports, one for the courses and one for the
// configuration.
TEST_F(course_load_test, CoursesOfOneTermGoStraightToSelectedConfigurations) {
    reach(course_load_state::session_selected);
    cl().SelectCourses({"MAT137Y1", "BIO120H1"});
    EXPECT_EQ(cl().GetState(), course_load_state::configs_selected);
    EXPECT_EQ(cl().GetConfigurationCount(), 1u);
    EXPECT_EQ(cl().GetSelectedConfigurationCount(), 1u);
    EXPECT_EQ(session_texts(cl().DescribeSelectedConfiguration(0)),
              (std::vector<std::string>{"BIO120H1F", "MAT137Y1Y"}));
    EXPECT_TRUE(cl().DescribeSelectedConfiguration(0).has_alternating_weeks);
    EXPECT_EQ(log.reports, (std::vector<FileSaveStatus>{{"", false}, {"", false}}));
}

// An empty course list is refused before anything changes, so the state and reports stay as they
// were.
TEST_F(course_load_test, NoCourseIsRefusedAndNothingChanges) {
    reach(course_load_state::session_selected);
    EXPECT_ERROR_T(cl().SelectCourses({}), vm::error_t, "At least one course must be selected", "unknown",
                   "select_courses");
    EXPECT_EQ(cl().GetState(), course_load_state::session_selected);
    EXPECT_TRUE(log.reports.empty());
}

// One unknown key refuses the whole list: CHM247H1 is not selected either, and a later valid call
// starts from session_selected.
TEST_F(course_load_test, AnUnknownKeySelectsNothing) {
    reach(course_load_state::session_selected);
    EXPECT_ERROR_T(cl().SelectCourses({"CHM247H1", "XYZ100H1"}), vm::error_t,
                   "Cannot find activity XYZ100H1 in the inventories of study session Fall/Winter 2025-26",
                   "unknown", "find_activity");
    EXPECT_EQ(cl().GetState(), course_load_state::session_selected);
    EXPECT_TRUE(log.reports.empty());
    cl().SelectCourses({"MAT137Y1"});
    EXPECT_EQ(keys_of(cl().GetSelectedCourses()), (std::vector<std::string>{"MAT137Y1"}));
    EXPECT_EQ(cl().GetConfigurationCount(), 1u);
}

// Later duplicates are dropped and the first-occurrence order is kept; 8 timetables is 4 for
// MAT137Y1 times 2 for BIO120H1.
TEST_F(course_load_test, ARepeatedKeySelectsItsCourseOnce) {
    reach(course_load_state::session_selected);
    cl().SelectCourses({"MAT137Y1", "BIO120H1", "MAT137Y1"});
    EXPECT_EQ(cl().GetSelectedCourseCount(), 2u);
    EXPECT_EQ(keys_of(cl().GetSelectedCourses()), (std::vector<std::string>{"MAT137Y1", "BIO120H1"}));
    cl().GenerateTimetables(quiet_progress(), no_statistics());
    // MAT137Y1: 2 lectures x 2 tutorials; BIO120H1: 2 practicals.
    EXPECT_EQ(cl().GetTimetableCount(0), 8u);
}

// Both courses can run in either term, so nothing is chosen for them and the load waits in
// courses_selected with no configurations.
TEST_F(course_load_test, CoursesNeedingATermWaitForTheirConfigurations) {
    reach(course_load_state::session_selected);
    cl().SelectCourses(two_open_courses);
    EXPECT_EQ(cl().GetState(), course_load_state::courses_selected);
    EXPECT_EQ(cl().GetConfigurationCount(), 0u);
    EXPECT_EQ(log.reports, (std::vector<FileSaveStatus>{{"", false}}));
    const auto selected = cl().GetSelectedCourses();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], (course_record{"CHM247H1", "CHM247H1", "Organic Chemistry",
                                          {session_type::fall, session_type::spring}}));
}

// Of the four ways to place two two-term courses, only the two that split them across terms come
// out. Returning true means they were selected at once, adding a second report.
TEST_F(course_load_test, TwoConfigurationsAreSelectedAtOnce) {
    reach(course_load_state::session_selected);
    cl().SelectCourses(two_open_courses);
    EXPECT_TRUE(cl().ComputeConfigurations());
    EXPECT_EQ(cl().GetState(), course_load_state::configs_selected);
    EXPECT_EQ(cl().GetSelectedConfigurationCount(), 2u);
    EXPECT_EQ(session_texts(cl().DescribeSelectedConfiguration(0)),
              (std::vector<std::string>{"CHM247H1F", "PHY131H1S"}));
    EXPECT_EQ(session_texts(cl().DescribeSelectedConfiguration(1)),
              (std::vector<std::string>{"CHM247H1S", "PHY131H1F"}));
    EXPECT_EQ(log.reports.size(), 2u);
}

// Three configurations leave the choice to the user: ComputeConfigurations returns false and the
// load stays in courses_selected. Selection keeps the given order, so selected configuration 0 is
// configuration 2. Unselecting sends a third report.
TEST_F(course_load_test, ThreeConfigurationsWaitForTheUsersChoice) {
    reach(course_load_state::courses_selected);
    EXPECT_FALSE(cl().ComputeConfigurations());
    EXPECT_EQ(cl().GetState(), course_load_state::courses_selected);
    EXPECT_EQ(cl().GetConfigurationCount(), 3u);
    EXPECT_EQ(log.reports.size(), 1u);
    EXPECT_ERROR_T(cl().DescribeConfiguration(3), vm::error_t, "Invalid configuration index",
                   "Index 3 given, but there are 3", "describe_configuration");
    EXPECT_ERROR_T(cl().SelectConfigurations({1, 3}), vm::error_t, "Invalid configuration index",
                   "Index 3 given, but there are 3", "select_configurations");
    EXPECT_EQ(cl().GetState(), course_load_state::courses_selected);
    cl().SelectConfigurations({2, 0});
    EXPECT_EQ(cl().DescribeSelectedConfiguration(0), cl().DescribeConfiguration(2));
    EXPECT_EQ(cl().DescribeSelectedConfiguration(1), cl().DescribeConfiguration(0));
    EXPECT_ERROR_T(cl().DescribeSelectedConfiguration(2), vm::error_t, "Invalid selected configuration index",
                   "Index 2 given, but there are 2", "describe_selected_configuration");
    EXPECT_EQ(log.reports, (std::vector<FileSaveStatus>{{"", false}, {"", false}}));
    cl().UnselectConfigurations();
    EXPECT_EQ(cl().GetState(), course_load_state::courses_selected);
    EXPECT_EQ(log.reports.size(), 3u);
}

// Placing both courses in the spring leaves one configuration. After unselecting and removing the
// hints, computing again gives both arrangements.
TEST_F(course_load_test, TermHintsDecideTheConfigurations) {
    reach(course_load_state::session_selected);
    cl().SelectCourses(two_open_courses);
    cl().SpecifySession("CHM247H1", session_type::spring);
    cl().SpecifySession("PHY131H1", session_type::spring);
    EXPECT_TRUE(cl().ComputeConfigurations());
    EXPECT_EQ(cl().GetConfigurationCount(), 1u);
    EXPECT_EQ(session_texts(cl().DescribeConfiguration(0)), (std::vector<std::string>{"CHM247H1S", "PHY131H1S"}));
    cl().UnselectConfigurations();
    cl().UnspecifySessions();
    EXPECT_TRUE(cl().ComputeConfigurations());
    EXPECT_EQ(cl().GetConfigurationCount(), 2u);
}

// Hints are accepted only for selected courses offered in both terms; BIO120H1 is fall-only.
TEST_F(course_load_test, AHintForACourseOfOneTermIsRefused) {
    reach(course_load_state::courses_selected);
    EXPECT_ERROR_T(cl().SpecifySession("BIO120H1", session_type::fall), vm::error_t,
                   "The course BIO120H1 is not selected or not offered in both sessions!", "unknown",
                   "must_find_if");
}

// UnselectCourses also drops the term hints given for the previous selection.
TEST_F(course_load_test, NewCoursesStartAfresh) {
    reach(course_load_state::session_selected);
    cl().SelectCourses(two_open_courses);
    cl().SpecifySession("CHM247H1", session_type::fall);
    cl().UnselectCourses();
    EXPECT_EQ(cl().GetState(), course_load_state::session_selected);
    cl().SelectCourses({"CHM247H1", "ECO101H1"});
    EXPECT_EQ(keys_of(cl().GetSelectedCourses()), (std::vector<std::string>{"CHM247H1", "ECO101H1"}));
    // The hint on CHM247H1 is gone: both ways of arranging the two courses.
    EXPECT_TRUE(cl().ComputeConfigurations());
    EXPECT_EQ(cl().GetConfigurationCount(), 2u);
}

// SetConfigurations replaces the configuration list, stays in courses_selected and sends no report
// of its own. A list where any configuration misses a course is refused whole, and the previous
// list is kept.
TEST_F(course_load_test, SetConfigurationsIsAllOrNothing) {
    reach(course_load_state::session_selected);
    cl().SelectCourses(two_open_courses);
    cl().SpecifySession("CHM247H1", session_type::fall);
    cl().SetConfigurations({{{"CHM247H1", session_type::spring}, {"PHY131H1", session_type::spring}}});
    EXPECT_EQ(cl().GetConfigurationCount(), 1u);
    EXPECT_EQ(log.reports.size(), 1u);
    EXPECT_ERROR_T(cl().SetConfigurations({{{"CHM247H1", session_type::fall}, {"PHY131H1", session_type::fall}},
                                           {{"CHM247H1", session_type::fall}}}),
                   vm::error_t, "Invalid activity configuration for course load: no session is specified for PHY131H1",
                   "unknown", "make_activity_configuration");
    ASSERT_EQ(cl().GetConfigurationCount(), 1u);
    EXPECT_EQ(session_texts(cl().DescribeConfiguration(0)), (std::vector<std::string>{"CHM247H1S", "PHY131H1S"}));
    // The hints were withdrawn: computing again gives both arrangements.
    EXPECT_TRUE(cl().ComputeConfigurations());
    EXPECT_EQ(cl().GetConfigurationCount(), 2u);
}

// Stderr is captured around the call so that the warning about the keyless seminar can be checked
// without ending the listing.
TEST_F(course_load_test, TheCatalogueListsEveryKeyOnce) {
    reach(course_load_state::session_selected);
    testing::internal::CaptureStderr();
    const auto catalogue = cl().GetCourseCatalogue();
    const std::string warnings = testing::internal::GetCapturedStderr();

    std::vector<std::string> departments;
    for (const auto& [department, records] : catalogue)
        departments.push_back(department);
    // Departments come out in alphabetical order, each listing its records by key.
    EXPECT_EQ(departments, (std::vector<std::string>{"APS", "BIO", "CHM", "ECO", "ENG", "HIS", "MAT", "PHY"}));
    // ECO101H1 is in both inventories of the session: listed from the first.
    ASSERT_EQ(catalogue.at("ECO").size(), 1u);
    EXPECT_EQ(catalogue.at("ECO")[0], (course_record{"ECO101H1", "ECO101H1", "Economics",
                                                     {session_type::fall, session_type::spring}}));
    EXPECT_EQ(keys_of(catalogue.at("CHM")),
              (std::vector<std::string>{"CHM247H1", "CHM299H1_F_L0101/L0201", "CHM299H1_F_L0301"}));
    EXPECT_EQ(keys_of(catalogue.at("ENG")), (std::vector<std::string>{"ENG140H1_F", "ENG140H1_S"}));
    // The second HIS299H1 seminar has two meetings: no key, left out with a
    // warning instead of ending the listing.
    EXPECT_EQ(keys_of(catalogue.at("HIS")), (std::vector<std::string>{"HIS299H1_F_L0101"}));
    EXPECT_NE(warnings.find("Warning: A seminar course must have exactly one meeting (course was: HIS299H1)!"),
              std::string::npos)
        << warnings;
}

// The keyless seminar can't be found by any key; the lookup warns on stderr, and the state stays
// session_selected.
TEST_F(course_load_test, LookupsSkipACourseWithoutAKey) {
    reach(course_load_state::session_selected);
    testing::internal::CaptureStderr();
    EXPECT_ERROR_T(cl().SelectCourses({"HIS299H1_F_L0201"}), vm::error_t,
                   "Cannot find activity HIS299H1_F_L0201 in the inventories of study session Fall/Winter 2025-26",
                   "unknown", "find_activity");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("HIS299H1"), std::string::npos) << warnings;
    EXPECT_EQ(cl().GetState(), course_load_state::session_selected);

    // Keys carrying section names, including one with a slash, select the seminars that do have a
    // key.
    cl().SelectCourses({"HIS299H1_F_L0101", "CHM299H1_F_L0101/L0201"});
    EXPECT_EQ(keys_of(cl().GetSelectedCourses()),
              (std::vector<std::string>{"HIS299H1_F_L0101", "CHM299H1_F_L0101/L0201"}));
}

// While the sink is in scope, warnings go to the lambda. Two catalogue listings and two lookups
// still produce the warning only once.
TEST_F(course_load_test, ACourseWithoutAKeyIsReportedOnceWhateverLooksItUp) {
    reach(course_load_state::session_selected);
    std::vector<std::string> warnings;
    const vm::scoped_warning_sink sink([&](const vm::error_t& warning) { warnings.push_back(warning.message()); });
    cl().GetCourseCatalogue();
    cl().GetCourseCatalogue();
    EXPECT_THROW(cl().SelectCourses({"HIS299H1_F_L0201"}), vm::error_t);
    cl().SelectCourses({"HIS299H1_F_L0101"});
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"A seminar course must have exactly one meeting (course was: HIS299H1)!"}));
}

// The statistics callback is called twice here, and the last call carries the final count of 8
// timetables.
TEST_F(course_load_test, GeneratedTimetablesAreReadSortedAndDiscarded) {
    reach(course_load_state::session_selected);
    cl().SelectCourses({"MAT137Y1", "BIO120H1"});
    std::vector<GenerationStatistics> statistics;
    cl().GenerateTimetables(quiet_progress(), [&](GenerationStatistics s) { statistics.push_back(s); });
    EXPECT_EQ(cl().GetState(), course_load_state::timetables_generated);
    ASSERT_EQ(statistics.size(), 2u);
    EXPECT_EQ(statistics.back().timetables, 8u);
    EXPECT_EQ(cl().GetTimetableCount(0), 8u);
    EXPECT_TRUE(cl().IsTimetableSetComplete(0));
    EXPECT_TRUE(cl().GetConflicts(0).empty());

    const auto& first = cl().GetTimetable(0, 0);
    ASSERT_EQ(first.pages.size(), 4u); // alternating weeks: two pages per term
    EXPECT_EQ(first.pages[0].entries.size(), 4u);
    // Timetable indices are checked against the set's count, and set indices against the number of
    // selected configurations.
    EXPECT_ERROR_T(cl().GetTimetable(0, 8), vm::error_t, "Invalid timetable index", "Index 8 given, but there are 8",
                   "timetable");
    EXPECT_ERROR_T(cl().GetTimetable(1, 0), vm::error_t, "Invalid timetable set index",
                   "Index 1 given, but there are 1", "timetable");
    EXPECT_ERROR_T(cl().GetTimetableCount(1), vm::error_t, "Invalid timetable set index",
                   "Index 1 given, but there are 1", "timetable_count");

    EXPECT_TRUE(cl().GetSortCriteria(0).empty());
    // An unknown predicate id refuses the whole sort through must_find.
    EXPECT_ERROR_T(cl().SortTimetables(0, {0, 7}, quiet_progress()), vm::error_t, "Invalid timetable predicate id",
                   "unknown", "must_find");
    cl().SortTimetables(0, {less_morning_classes, more_balance_between_weeks}, quiet_progress());
    // The criteria are kept as numeric ids, in the order given.
    EXPECT_EQ(cl().GetSortCriteria(0), (std::vector<unsigned>{2, 5}));
    // Sorting is not a change of the course load.
    EXPECT_EQ(log.reports.size(), 2u);

    // Discarding returns to configs_selected, and timetables generated again start with no sort
    // criteria.
    cl().DiscardTimetables();
    EXPECT_EQ(cl().GetState(), course_load_state::configs_selected);
    cl().GenerateTimetables(quiet_progress(), no_statistics());
    EXPECT_TRUE(cl().GetSortCriteria(0).empty());
}

// Taking PHY131H1 in the fall collides with APS100H1 in every combination, so the set is empty and
// lists the clashing pair instead.
TEST_F(course_load_test, AConfigurationWithoutTimetablesListsItsConflicts) {
    reach(course_load_state::session_selected);
    // Both meet Tuesday and Thursday at 9 when PHY131H1 is taken in the fall;
    // the Engineering section shows as LEC01.
    cl().SelectCourses({"APS100H1", "PHY131H1"});
    cl().SpecifySession("PHY131H1", session_type::fall);
    ASSERT_TRUE(cl().ComputeConfigurations());
    cl().GenerateTimetables(quiet_progress(), no_statistics());
    EXPECT_EQ(cl().GetTimetableCount(0), 0u);
    EXPECT_EQ(cl().GetConflicts(0), (std::vector<std::pair<std::string, std::string>>{
                                        {"APS100H1F LEC01 (TR9)", "PHY131H1F L0101 (TR9)"}}));
    EXPECT_ERROR_T(cl().GetTimetable(0, 0), vm::error_t, "Invalid timetable index", "Index 0 given, but there are 0",
                   "timetable");
}

TEST_F(course_load_test, AStoppedGenerationLeavesTheConfigurationsSelected) {
    reach(course_load_state::configs_selected);
    // Throws at the first positive progress value, so generation stops after it has begun.
    const ProgressIndicator stopping{[](int value) {
                                         if (value > 0)
                                             throw vm::gracefully_stop_exception();
                                     },
                                     1000};
    std::vector<GenerationStatistics> statistics;
    EXPECT_THROW(cl().GenerateTimetables(stopping, [&](GenerationStatistics s) { statistics.push_back(s); }),
                 vm::gracefully_stop_exception);
    // The stopped generation leaves the configurations selected, after one statistics call, and
    // generating again succeeds.
    EXPECT_EQ(cl().GetState(), course_load_state::configs_selected);
    EXPECT_EQ(statistics.size(), 1u);
    cl().GenerateTimetables(quiet_progress(), no_statistics());
    EXPECT_EQ(cl().GetState(), course_load_state::timetables_generated);
}

TEST_F(course_load_test, LimitsMarkIncompleteSets) {
    reach(course_load_state::session_selected);
    cl().SelectCourses({"MAT137Y1", "BIO120H1"});
    // One limit is expected per selected configuration; a wrong count is refused before
    // generating, so the state is unchanged.
    EXPECT_ERROR_T(cl().GenerateTimetablesWithLimits(quiet_progress(), no_statistics(), {1, 1}), vm::error_t,
                   "Invalid number of timetable limits. Expected 1, got 2", "unknown", "generate_timetables");
    EXPECT_EQ(cl().GetState(), course_load_state::configs_selected);
    // A limit of 3 keeps 3 of the 8 timetables, and the returned flag and IsTimetableSetComplete
    // both mark the set incomplete.
    EXPECT_EQ(cl().GenerateTimetablesWithLimits(quiet_progress(), no_statistics(), {3}), std::vector<bool>{false});
    EXPECT_EQ(cl().GetTimetableCount(0), 3u);
    EXPECT_FALSE(cl().IsTimetableSetComplete(0));
}
