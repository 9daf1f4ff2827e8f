/*
 * Tests how an activity's session arranges its sections: sections of the same meeting type are
 * grouped into meetings in order of first appearance, sections with the same times are merged, and
 * alternate-week sections stay separate. Also covered are failures for an empty session or an
 * unknown meeting letter, and what session equality compares. Each activity here is built from a
 * test::section_list holding a single session.
 */
#include "activity/activity.hpp"
#include "activity/session.hpp"

#include "core/activity/section_list.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
using test::make_section;
using test::make_header;
using test::section_list;

// The two MWF10 lectures merge into one section, keeping the first code first and both
// instructors. The TR2 lecture stays a second section of the same meeting.
TEST(Session, IdenticalTimesAreMergedWithinAMeeting) {
    section_list sections{make_section("L0101", {"MWF10"}, {"Smith, J."}),
                          make_section("L0201", {"MWF10"}, {"Lee, B."}),
                          make_section("L0301", {"TR2"}, {"Doe, A."})};
    const activity a(nullptr, make_header("CHM247H1", session_type::fall, "Chemistry"), sections,
                     activity_kind::normal);
    ASSERT_EQ(a.sessions().size(), 1u);
    const auto& meetings = a.sessions()[0].meetings();
    ASSERT_EQ(meetings.size(), 1u);
    ASSERT_EQ(meetings[0].sections().size(), 2u);
    const auto& merged = meetings[0].sections()[0];
    EXPECT_EQ(merged.codes(), "L0101/L0201");
    EXPECT_EQ(merged.instructors(), (std::set<std::string>{"Lee, B.", "Smith, J."}));
    EXPECT_EQ(meetings[0].sections()[1].codes(), "L0301");
}

// The texts match, but the weeks differ, so same_times is false and the sections stay separate.
// That also marks the session as having alternate weeks.
TEST(Session, AlternateSectionsOfDifferentWeeksStayApart) {
    section_list sections{make_section("P0101", {"R6-9(A)"}, {}, true),
                          make_section("P0102", {"R6-9(A)"}, {}, false)};
    const activity a(nullptr, make_header("CHM247H1", session_type::fall, "Chemistry"), sections,
                     activity_kind::normal);
    const auto& s = a.sessions()[0];
    ASSERT_EQ(s.meetings().at(0).sections().size(), 2u);
    EXPECT_TRUE(s.has_alternate_weeks());
}

// T0201 joins the tutorial meeting that T0101 opened, so that meeting keeps first place and holds
// two sections. The session code is the activity code plus the letter, and the session points back
// to its activity.
TEST(Session, MeetingsInOrderOfFirstAppearance) {
    section_list sections{make_section("T0101", {"M1"}), make_section("L0101", {"MWF10"}),
                          make_section("T0201", {"M2"}), make_section("P0101", {"F2-5"})};
    const activity a(nullptr, make_header("CHM247Y1", session_type::full_year, "Chemistry"), sections,
                     activity_kind::normal);
    const auto& s = a.sessions()[0];
    ASSERT_EQ(s.meetings().size(), 3u);
    EXPECT_EQ(s.meetings()[0].type(), meeting_type::tutorial);
    EXPECT_EQ(s.meetings()[0].sections().size(), 2u);
    EXPECT_EQ(s.meetings()[1].type(), meeting_type::lecture);
    EXPECT_EQ(s.meetings()[2].type(), meeting_type::practical);
    EXPECT_FALSE(s.has_alternate_weeks());
    EXPECT_EQ(s.session_code(), "CHM247Y1Y");
    EXPECT_EQ(&s.parent_activity(), &a);
    EXPECT_EQ(a.length(), activity_length::full);
}

// The empty list makes read_section return nothing at once, so the session has no sections. The
// message names the session code built from code and letter.
TEST(Session, WithoutSectionsIsInvalid) {
    section_list sections{};
    EXPECT_ERROR_T(activity(nullptr, make_header("CHM247H1", session_type::spring, "Chemistry"),
                            sections, activity_kind::normal),
                   vm::parser_error_t, "Invalid session: CHM247H1S",
                   "A session must have at least one meeting section", "session");
}

// The section letter is looked up when sections are grouped into meetings, so activity
// construction fails there.
TEST(Session, UnknownMeetingLetter) {
    section_list sections{meeting_section("X0101", "X0101")};
    EXPECT_ERROR_T(activity(nullptr, make_header("CHM247H1", session_type::fall, "Chemistry"), sections,
                            activity_kind::normal),
                   vm::error_t, "Invalid meeting type", "unknown", "must_find");
}

// Equality builds two activities from the given sections and compares their
// first sessions.
bool sessions_equal(const session_header& ha, std::initializer_list<meeting_section> a,
                    const session_header& hb, std::initializer_list<meeting_section> b) {
    // Each activity consumes its reader, so every side needs its own list.
    section_list la(a);
    section_list lb(b);
    const activity x(nullptr, ha, la, activity_kind::normal);
    const activity y(nullptr, hb, lb, activity_kind::normal);
    return x.sessions()[0] == y.sessions()[0];
}

// Equality covers code, title, session type, meeting order, and each section's code and times.
// {t1, l1} fails because meeting order counts, and adding a second lecture section with other
// times also breaks equality.
TEST(Session, EqualityComparesCodesTitlesTypesCodesAndTimes) {
    const auto h = make_header("CHM247H1", session_type::fall, "Chemistry");
    const auto l1 = make_section("L0101", {"MWF10"}, {"Smith, J."});
    const auto t1 = make_section("T0101", {"R3"});
    EXPECT_TRUE(sessions_equal(h, {l1, t1}, h, {l1, t1}));
    // instructors and display codes are not compared
    meeting_section other_display("L0101", "LEC01");
    other_display.set_timeslots({"MWF10"}, true);
    other_display.offer_instructor("Doe, A.");
    EXPECT_TRUE(sessions_equal(h, {l1, t1}, h, {other_display, t1}));

    EXPECT_FALSE(sessions_equal(h, {l1, t1}, make_header("CHM247H1", session_type::fall, "Other"),
                                {l1, t1}));
    EXPECT_FALSE(sessions_equal(h, {l1, t1}, make_header("CHM248H1", session_type::fall, "Chemistry"),
                                {l1, t1}));
    EXPECT_FALSE(sessions_equal(h, {l1, t1}, make_header("CHM247H1", session_type::spring, "Chemistry"),
                                {l1, t1}));
    EXPECT_FALSE(sessions_equal(h, {l1, t1}, h, {l1}));
    EXPECT_FALSE(sessions_equal(h, {l1, t1}, h, {t1, l1}));
    EXPECT_FALSE(sessions_equal(h, {l1, t1}, h, {l1, make_section("T0102", {"R3"})}));
    EXPECT_FALSE(sessions_equal(h, {l1, t1}, h, {l1, make_section("T0101", {"R4"})}));
    EXPECT_FALSE(sessions_equal(h, {l1}, h, {l1, make_section("L0201", {"T10"})}));
}

} // namespace
} // namespace kestrix::detail
