/*
 * Tests how inventory::add_session files course sessions into activities, and checks the
 * inventory's name and paths. Each test queues sessions on a section_list, and each
 * inv.add_session call takes the next queued one, so three calls empty a list of three. A header
 * from make_header gives the course code, term and title. The fixture's inventory uses the Arts
 * and Science rules and is never loaded from disk. department() reads the per-prefix list, so
 * tests can check how many activities exist, their kind and key, and what warning a duplicate
 * prints to stderr.
 */
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"

#include "core/activity/section_list.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
using test::make_section;
using test::make_header;
using test::section_list;

class InventoryAddSession : public testing::Test {
protected:
    // No test here calls load, so nothing under /data is read; the directory only shapes the paths
    // checked in PathsAndName.
    inventory inv{"courses_test.txt", "/data", std::make_shared<artsci_faculty_logic>()};
    section_list sections;

    // Returns the activity list for a department prefix such as "CHM"; at() makes an absent prefix
    // throw instead of yielding an empty list.
    const std::deque<activity>& department(const std::string& prefix) {
        return inv.activities().at(prefix);
    }
};

TEST_F(InventoryAddSession, PathsAndName) {
    EXPECT_EQ(inv.name(), "courses_test.txt");
    // The inventory path joins directory and name, while the exceptions file keeps its fixed name
    // altwkexcept.txt in the same directory.
    EXPECT_EQ(inv.path(), std::filesystem::path("/data/courses_test.txt"));
    EXPECT_EQ(inv.exceptions_path(), std::filesystem::path("/data/altwkexcept.txt"));
    EXPECT_EQ(inv.rules()->faculty_name(), "Faculty of Arts and Science");
}

// Same code and same title in fall and spring merge into one normal activity keyed by the bare
// code, holding both sessions and pointing back to its inventory.
TEST_F(InventoryAddSession, BothTermsUnderOneTitleFormOneActivity) {
    // Two queued sessions: the fall call below takes the M10 one and the spring call takes the M11
    // one.
    sections.add_session({make_section("L0101", {"M10"})}).add_session({make_section("L0101", {"M11"})});
    inv.add_session(make_header("CHM247H1", session_type::fall, "Chemistry"), sections);
    inv.add_session(make_header("CHM247H1", session_type::spring, "Chemistry"), sections);
    const auto& list = department("CHM");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sessions().size(), 2u);
    EXPECT_EQ(list[0].kind(), activity_kind::normal);
    EXPECT_EQ(list[0].get_activity_key(), "CHM247H1");
    EXPECT_EQ(list[0].parent_inventory(), &inv);
}

// A title that differs between terms splits the course into two split activities whose keys gain
// _F and _S, and find_activity with a split key returns that same element.
TEST_F(InventoryAddSession, DifferentTitlesInDifferentTermsAreSplit) {
    sections.add_session({make_section("L0101", {"M10"})}).add_session({make_section("L0101", {"M11"})});
    inv.add_session(make_header("CHM247H1", session_type::fall, "Chemistry A"), sections);
    inv.add_session(make_header("CHM247H1", session_type::spring, "Chemistry B"), sections);
    const auto& list = department("CHM");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind(), activity_kind::split);
    EXPECT_EQ(list[1].kind(), activity_kind::split);
    EXPECT_EQ(list[0].get_activity_key(), "CHM247H1_F");
    EXPECT_EQ(list[1].get_activity_key(), "CHM247H1_S");
    EXPECT_EQ(&inv.find_activity("CHM247H1_S"), &list[1]);
}

// Three fall entries under one header: L0101 and L0201 turn the first activity into two seminars
// keyed code_term_section, and the third entry repeats L0101 and is dropped with a warning naming
// the session as code plus term letter.
TEST_F(InventoryAddSession, SameTypeTwiceIsSeminarAndRepeatIsDropped) {
    sections.add_session({make_section("L0101", {"M10"})})
        .add_session({make_section("L0201", {"M11"})})
        .add_session({make_section("L0101", {"M10"})});
    const auto h = make_header("CHM299H1", session_type::fall, "Topics");
    inv.add_session(h, sections);
    inv.add_session(h, sections);
    testing::internal::CaptureStderr();
    inv.add_session(h, sections);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Ignoring duplicate entry for session CHM299H1F\nSource: add_session\n");
    const auto& list = department("CHM");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind(), activity_kind::seminar);
    EXPECT_EQ(list[1].kind(), activity_kind::seminar);
    EXPECT_EQ(list[0].get_activity_key(), "CHM299H1_F_L0101");
    EXPECT_EQ(list[1].get_activity_key(), "CHM299H1_F_L0201");
    // The dropped entry still took its queued session, so none remain.
    EXPECT_EQ(sections.remaining(), 0u);
}

// Duplicate detection also covers the second seminar: the repeated L0201 is dropped and the
// department keeps two activities.
TEST_F(InventoryAddSession, RepeatOfALaterSeminarIsDroppedToo) {
    sections.add_session({make_section("L0101", {"M10"})})
        .add_session({make_section("L0201", {"M11"})})
        .add_session({make_section("L0201", {"M11"})});
    const auto h = make_header("CHM299H1", session_type::fall, "Topics");
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        inv.add_session(h, sections);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Ignoring duplicate entry for session CHM299H1F\nSource: add_session\n");
    EXPECT_EQ(department("CHM").size(), 2u);
}

// The same section entered twice is reported but does not become a seminar, so the activity stays
// normal with its bare-code key; only a non-empty warning is required here.
TEST_F(InventoryAddSession, RepeatedEntryOfANormalActivityKeepsItNormal) {
    sections.add_session({make_section("L0101", {"M10"})}).add_session({make_section("L0101", {"M10"})});
    const auto h = make_header("CHM247H1", session_type::fall, "Chemistry");
    inv.add_session(h, sections);
    testing::internal::CaptureStderr();
    inv.add_session(h, sections);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(department("CHM").size(), 1u);
    EXPECT_EQ(department("CHM")[0].kind(), activity_kind::normal);
    EXPECT_EQ(department("CHM")[0].get_activity_key(), "CHM247H1");
}

// After fall and spring merge into one activity, a second spring entry is dropped and the session
// count stays at two.
TEST_F(InventoryAddSession, RepeatedSecondTermEntryIsDropped) {
    sections.add_session({make_section("L0101", {"M10"})})
        .add_session({make_section("L0101", {"M11"})})
        .add_session({make_section("L0101", {"M11"})});
    inv.add_session(make_header("CHM247H1", session_type::fall, "Chemistry"), sections);
    inv.add_session(make_header("CHM247H1", session_type::spring, "Chemistry"), sections);
    testing::internal::CaptureStderr();
    inv.add_session(make_header("CHM247H1", session_type::spring, "Chemistry"), sections);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Ignoring duplicate entry for session CHM247H1S\nSource: add_session\n");
    ASSERT_EQ(department("CHM").size(), 1u);
    EXPECT_EQ(department("CHM")[0].sessions().size(), 2u);
}

// Repeating the spring entry of a split course is dropped as well, leaving the two split
// activities.
TEST_F(InventoryAddSession, RepeatedSplitEntryIsDropped) {
    sections.add_session({make_section("L0101", {"M10"})})
        .add_session({make_section("L0101", {"M11"})})
        .add_session({make_section("L0101", {"M11"})});
    inv.add_session(make_header("CHM247H1", session_type::fall, "Chemistry A"), sections);
    inv.add_session(make_header("CHM247H1", session_type::spring, "Chemistry B"), sections);
    testing::internal::CaptureStderr();
    inv.add_session(make_header("CHM247H1", session_type::spring, "Chemistry B"), sections);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Ignoring duplicate entry for session CHM247H1S\nSource: add_session\n");
    EXPECT_EQ(department("CHM").size(), 2u);
}

// Pointers taken before the loop would dangle if adding activities moved existing ones;
// department() returns a std::deque, which keeps element addresses when appending, and the
// session's parent_activity back-pointer must still lead to the same activity.
TEST_F(InventoryAddSession, ActivitiesDoNotMoveWhenOthersAreAdded) {
    sections.add_session({make_section("L0101", {"M10"})});
    inv.add_session(make_header("CHM100H1", session_type::fall, "First"), sections);
    const activity* first = &department("CHM")[0];
    const session* first_session = &first->sessions()[0];
    // i runs 1 to 199, giving codes CHM101H1 to CHM299H1, each new, so the CHM list grows to 200
    // activities.
    for (int i = 1; i < 200; ++i) {
        sections.add_session({make_section("L0101", {"M10"})});
        inv.add_session(make_header("CHM" + std::to_string(100 + i) + "H1", session_type::fall, "Next"),
                        sections);
    }
    EXPECT_EQ(&department("CHM")[0], first);
    EXPECT_EQ(&first->sessions()[0], first_session);
    EXPECT_EQ(&first_session->parent_activity(), first);
}

// Departments are added as PHY, CHM, MAT but iterate as CHM, MAT, PHY, so activities() is ordered
// by prefix.
TEST_F(InventoryAddSession, DepartmentsAreSortedByPrefix) {
    for (const char* code : {"PHY100H1", "CHM100H1", "MAT100H1"}) {
        sections.add_session({make_section("L0101", {"M10"})});
        inv.add_session(make_header(code, session_type::fall, "Course"), sections);
    }
    std::string order;
    for (const auto& [prefix, list] : inv.activities())
        order += prefix;
    EXPECT_EQ(order, "CHMMATPHY");
}

// An unknown department fails in must_find and an unknown code in a known department fails in
// must_find_if; CHM247H1_F is not found because the activity is normal and keyed CHM247H1.
TEST_F(InventoryAddSession, FindActivityErrors) {
    sections.add_session({make_section("L0101", {"M10"})});
    inv.add_session(make_header("CHM247H1", session_type::fall, "Chemistry"), sections);
    EXPECT_EQ(inv.find_activity("CHM247H1").code(), "CHM247H1");
    EXPECT_ERROR_T(inv.find_activity("MAT137Y1"), vm::error_t,
                   "Unable to locate MAT137Y1 in inventory", "unknown", "must_find");
    EXPECT_ERROR_T(inv.find_activity("CHM999H1"), vm::error_t,
                   "Unable to locate CHM999H1 in inventory", "unknown", "must_find_if");
    EXPECT_ERROR_T(inv.find_activity("CHM247H1_F"), vm::error_t,
                   "Unable to locate CHM247H1_F in inventory", "unknown", "must_find_if");
}

} // namespace
} // namespace kestrix::detail
