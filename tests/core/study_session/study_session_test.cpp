/*
 * Tests how study_session parses one line of the sessions file, and tests load_study_sessions from
 * a stream or a path, list_study_sessions, find_activity and deduce_study_session against three
 * inventories that SetUp loads from temporary files. A line holds a name whose underscores are
 * shown as spaces, an optional DEFAULT, then inventory file names. Spaces, tabs or a trailing
 * carriage return separate them, and the session keeps pointers to the matching inventories in
 * line order. Parameterized cases check each rejected line's message and error source. A file
 * needs exactly one default session, and deduction needs each inventory in one session only.
 */
#include "study_session/study_session.hpp"

#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
namespace fs = std::filesystem;
using kestrix::test::temp_dir;

class StudySessions : public testing::Test {
protected:
    temp_dir dir;
    // A deque keeps earlier elements' addresses stable under emplace_back, which the tests rely on
    // when comparing session pointers with &inventories[i].
    std::deque<inventory> inventories;

    void SetUp() override {
        dir.write("altwkexcept.txt", "");
        dir.write("courses_artsci.txt", "CHM247H1F Chemistry L0101 A M1\nMAT137Y1Y Calculus L0101 A M2\n");
        dir.write("courses_eng.txt", "APS111H1F Strategies L0101 A M3\nMAT137Y1Y Engineering_Calculus L0101 A T3\n");
        dir.write("courses_artsci_summer.txt", "CHM247H1F Summer_Chemistry L0101 A M4\n");
        // The order here fixes the indices 0, 1 and 2 that the expectations use: arts and science,
        // engineering, then summer.
        inventories.emplace_back("courses_artsci.txt", dir.path(), std::make_shared<artsci_faculty_logic>());
        inventories.emplace_back("courses_eng.txt", dir.path(), std::make_shared<engineering_faculty_logic>());
        inventories.emplace_back("courses_artsci_summer.txt", dir.path(),
                                 std::make_shared<artsci_faculty_logic>());
        for (auto& inv : inventories)
            inv.load();
    }

    // Parses text as if it were the sessions file.
    std::vector<study_session> load(const std::string& text) {
        std::istringstream in(text);
        return load_study_sessions(in, inventories);
    }
};

TEST_F(StudySessions, DefaultSessionWithTwoInventories) {
    // Underscores in the name become spaces; faculty_names joins the inventories' faculties with
    // ", " in line order.
    const study_session s("Fall/Winter_2013-14 DEFAULT courses_artsci.txt courses_eng.txt", inventories);
    EXPECT_EQ(s.name(), "Fall/Winter 2013-14");
    EXPECT_TRUE(s.is_default());
    EXPECT_EQ(s.inventories(), (std::vector<const inventory*>{&inventories[0], &inventories[1]}));
    EXPECT_EQ(s.faculty_names(), "Faculty of Arts and Science, Faculty of Applied Science and Engineering");
}

TEST_F(StudySessions, PlainSessionWithOneInventory) {
    const study_session s("Summer courses_artsci_summer.txt", inventories);
    EXPECT_EQ(s.name(), "Summer");
    EXPECT_FALSE(s.is_default());
    EXPECT_EQ(s.inventories(), (std::vector<const inventory*>{&inventories[2]}));
}

TEST_F(StudySessions, WhiteSpaceBetweenAndAfterNames) {
    // Mixed tabs and spaces between names and a trailing \r are all accepted, and the inventories
    // follow line order, not fixture order.
    const study_session s("Fall\t DEFAULT \t courses_eng.txt \t\t courses_artsci.txt \r", inventories);
    EXPECT_TRUE(s.is_default());
    EXPECT_EQ(s.inventories(), (std::vector<const inventory*>{&inventories[1], &inventories[0]}));
    const study_session repeated("Twice courses_eng.txt courses_eng.txt", inventories);
    // A name given twice is kept twice.
    EXPECT_EQ(repeated.inventories().size(), 2u);
}

// One rejected line: name labels the test, line is the input, and message and source are the
// expected error text and where it is raised.
struct line_case {
    const char* name;
    const char* line;
    const char* message;
    const char* source;
};

// Makes gtest print the case's name instead of its raw bytes.
void PrintTo(const line_case& c, std::ostream* os) { *os << c.name; }

class StudySessionLine : public StudySessions, public testing::WithParamInterface<line_case> {};

TEST_P(StudySessionLine, IsRejected) {
    const auto& c = GetParam();
    // Constructing the session alone must raise the case's error.
    EXPECT_ERROR_T(study_session(c.line, inventories), vm::error_t, c.message, "unknown", c.source);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, StudySessionLine, testing::Values(
    line_case{"name_only", "Summer", "Invalid sessions.txt file!", "study_session"},
    line_case{"name_and_space", "Summer  \t", "Invalid sessions.txt file!", "study_session"},
    line_case{"empty", "", "Invalid sessions.txt file!", "study_session"},
    line_case{"leading_space", " Summer courses_artsci_summer.txt", "Invalid sessions.txt file!", "study_session"},
    line_case{"default_without_inventories", "Summer DEFAULT",
              "Unable to find inventory DEFAULT, required by session Summer", "must_find_if"},
    line_case{"default_then_space_only", "Summer DEFAULT  ",
              "Unable to find inventory DEFAULT, required by session Summer", "must_find_if"},
    line_case{"unknown_inventory", "Law_School courses_artsci.txt courses_law.txt",
              "Unable to find inventory courses_law.txt, required by session Law School", "must_find_if"},
    line_case{"keyword_glued_to_name", "Summer DEFAULTcourses_eng.txt",
              "Unable to find inventory DEFAULTcourses_eng.txt, required by session Summer", "must_find_if"},
    line_case{"vertical_tab_is_not_a_separator", "Summer courses_eng.txt\vcourses_artsci.txt",
              "Unable to find inventory courses_eng.txt\\x0Bcourses_artsci.txt, required by session Summer",
              "must_find_if"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StudySessions, FileWithExactlyOneDefault) {
    // Both \r\n and \n line endings are accepted in one file.
    const auto sessions = load("Fall/Winter_2013-14 DEFAULT courses_artsci.txt courses_eng.txt\r\n"
                               "Summer courses_artsci_summer.txt\n");
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1].name(), "Summer");
    EXPECT_EQ(list_study_sessions(sessions),
              (std::vector<study_session_listing>{
                  {"Fall/Winter 2013-14", "Faculty of Arts and Science, Faculty of Applied Science and Engineering",
                   true},
                  {"Summer", "Faculty of Arts and Science", false}}));
}

TEST_F(StudySessions, DefaultCountMustBeOne) {
    // Two defaults, no default and an empty file all fail with the same message.
    for (const std::string text : {"A DEFAULT courses_artsci.txt\nB DEFAULT courses_eng.txt\n",
                                   "A courses_artsci.txt\nB courses_eng.txt\n", ""}) {
        SCOPED_TRACE(text);
        EXPECT_ERROR_T(load(text), vm::error_t, "Invalid study sessions file",
                       "There must be exactly one default study session", "load_study_sessions");
    }
}

TEST_F(StudySessions, AnEmptyLineIsInvalid) {
    // The blank line is rejected by the line parser, not skipped.
    EXPECT_ERROR_T(load("A DEFAULT courses_artsci.txt\n\nB courses_eng.txt\n"), vm::error_t,
                   "Invalid sessions.txt file!", "unknown", "study_session");
}

TEST_F(StudySessions, ReadFromTheFile) {
    dir.write("sessions.txt", "Fall DEFAULT courses_artsci.txt courses_eng.txt\nSummer courses_artsci_summer.txt\n");
    // The path overload reads the same format; a missing file fails when it is opened.
    const auto sessions = load_study_sessions(dir / "sessions.txt", inventories);
    EXPECT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions[0].is_default());
    EXPECT_ERROR_T(load_study_sessions(dir / "missing.txt", inventories), vm::error_t,
                   "Failed to open file '" + (dir / "missing.txt").string() + "'", "unknown", "ifstream");
}

TEST_F(StudySessions, FindActivityAsksTheInventoriesInOrder) {
    // Inventories are searched in line order, so MAT137Y1 is found in courses_eng.txt, under the
    // engineering title.
    const study_session s("Fall DEFAULT courses_eng.txt courses_artsci.txt", inventories);
    EXPECT_EQ(s.find_activity("MAT137Y1").title(), "Engineering Calculus");
    EXPECT_EQ(s.find_activity("CHM247H1").parent_inventory(), &inventories[0]);
    EXPECT_EQ(s.find_activity("APS111H1").code(), "APS111H1");
    EXPECT_ERROR_T(s.find_activity("PHY100H1"), vm::error_t,
                   "Cannot find activity PHY100H1 in the inventories of study session Fall", "unknown",
                   "find_activity");
}

TEST_F(StudySessions, DeduceTheSessionOfACourseLoad) {
    const auto sessions = load("Fall DEFAULT courses_artsci.txt courses_eng.txt\nSummer courses_artsci_summer.txt\n");
    // A single inventory, or all of a session's inventories, picks that session.
    EXPECT_EQ(&deduce_study_session({"courses_eng.txt"}, sessions), &sessions[0]);
    EXPECT_EQ(&deduce_study_session({"courses_eng.txt", "courses_artsci.txt"}, sessions), &sessions[0]);
    EXPECT_EQ(&deduce_study_session({"courses_artsci_summer.txt"}, sessions), &sessions[1]);
    // Inventories from two sessions, no inventory, or an unknown inventory each fail.
    EXPECT_ERROR_T(deduce_study_session({"courses_artsci.txt", "courses_artsci_summer.txt"}, sessions),
                   vm::error_t, "uniqueness constraint violated: duplicate object", "unknown",
                   "deduce_study_session");
    EXPECT_ERROR_T(deduce_study_session({}, sessions), vm::error_t,
                   "uniqueness constraint violated: no object at all", "unknown", "deduce_study_session");
    EXPECT_ERROR_T(deduce_study_session({"courses_law.txt"}, sessions), vm::error_t,
                   "mapped: no mapping for this key", "unknown", "must_find");
}

TEST_F(StudySessions, DeduceNeedsEveryInventoryInOneSessionOnly) {
    const auto sessions = load("Fall DEFAULT courses_artsci.txt courses_eng.txt\nAll courses_eng.txt\n");
    // Fails even though courses_artsci.txt is only in Fall, because courses_eng.txt belongs to
    // both sessions.
    EXPECT_ERROR_T(deduce_study_session({"courses_artsci.txt"}, sessions), vm::error_t,
                   "Invalid study sessions file", "One inventory can only belong to one study session",
                   "deduce_study_session");
}

} // namespace
} // namespace kestrix::detail
