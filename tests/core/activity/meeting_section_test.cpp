/*
 * Tests meeting_section on its own: turning timeslot texts into timeslots and per-week bit masks,
 * filtering instructor names, merging same-time sections, and the same_times and conflicts checks.
 * make_section offers the instructors first, then passes the timeslot texts as a sorted set to
 * set_timeslots, together with the first_week flag. That flag decides which week a timeslot marked
 * "(A)" falls in.
 */
#include "activity/meeting_section.hpp"

#include "core/activity/section_list.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
using test::make_section;

// Copies the instructors into a std::set so they can be compared with a literal set.
std::set<std::string> names(const meeting_section& s) {
    return {s.instructors().begin(), s.instructors().end()};
}

// make_section's set removes the repeated "T2" and sorts the texts, which are joined with a space.
// "MWF10" yields three timeslots and "T2" one, giving four. Because the texts are read in sorted
// order, the Monday slot (day 0) comes first and the T slot (day 1) last.
TEST(MeetingSection, TimeslotsTextIsSortedAndDistinct) {
    const auto s = make_section("L0101", {"T2", "MWF10", "T2"});
    EXPECT_EQ(s.timeslots_text(), "MWF10 T2");
    ASSERT_EQ(s.timeslots().size(), 4u);
    EXPECT_EQ(s.timeslots()[0].day(), 0); // MWF10 first: sorted texts are read in order
    EXPECT_EQ(s.timeslots()[3].day(), 1);
    EXPECT_EQ(s.type(), meeting_type::lecture);
}

// Entries 0–4 are week one and 5–9 week two, one per weekday. There are two cells per hour:
// 10:00–11:00 sets bits 3 and 4 (0b11000), and 15:00–17:00 sets bits 13 to 16 (0xF << 13). An
// unmarked timeslot appears in both weeks, while an "(A)" timeslot appears only in the week that
// first_week selects.
TEST(MeetingSection, WeekMasksOfWeeklyAndAlternateTimeslots) {
    const auto weekly = make_section("P0101", {"M10", "F3-5(A)"}, {}, true);
    EXPECT_EQ(weekly.week_masks()[0], 0b11000u);       // Monday week 1: cells 3, 4
    EXPECT_EQ(weekly.week_masks()[5], 0b11000u);       // Monday week 2
    EXPECT_EQ(weekly.week_masks()[4], 0xFu << 13);     // Friday week 1: 15:00-17:00
    EXPECT_EQ(weekly.week_masks()[9], 0u);             // not in week 2
    const auto second = make_section("P0102", {"F3-5(A)"}, {}, false);
    EXPECT_EQ(second.week_masks()[4], 0u);
    EXPECT_EQ(second.week_masks()[9], 0xFu << 13);
    for (const int day : {1, 2, 3, 6, 7, 8})
        EXPECT_EQ(weekly.week_masks()[static_cast<std::size_t>(day)], 0u) << day;
}

// Passing an empty set is refused, and the error's source is operator>>.
TEST(MeetingSection, NeedsAtLeastOneTimeslot) {
    meeting_section s("L0101", "L0101");
    EXPECT_ERROR_T(s.set_timeslots({}, true), vm::parser_error_t,
                   "A meeting section must contain at least one timeslot!", "unknown", "operator>>");
}

// One bad text rejects the whole set: the valid "M10" is not kept either.
TEST(MeetingSection, BadTimeslotsTextFails) {
    meeting_section s("L0101", "L0101");
    EXPECT_ERROR_T(s.set_timeslots({"M10", "M10:20"}, true), vm::parser_error_t,
                   "Invalid timeslots: M10:20", "unknown", "add_timeslots");
    EXPECT_TRUE(s.timeslots().empty());
    EXPECT_EQ(s.timeslots_text(), "");
}

// Names are trimmed; blank ones are dropped, as are the TBA forms shown and "staff" in any case
// after trimming. "Staffer, K." is kept, so only the whole word counts. The repeated "Smith, J."
// appears once.
TEST(MeetingSection, InstructorFilter) {
    meeting_section s("L0101", "L0101");
    for (const char* name : {"Smith, J.", "  Doe, A.  ", "", "   ", "TBA", "TBA (Lecturer)",
                             "Dr. TBAxyz", "STAFF", "staff", " Staff ", "Staffer, K.", "Smith, J."})
        s.offer_instructor(name);
    EXPECT_EQ(names(s), (std::set<std::string>{"Doe, A.", "Smith, J.", "Staffer, K."}));
}

// merge joins the codes with "/" and takes the union of the instructors. Times are not added:
// three timeslots remain, not six.
TEST(MeetingSection, MergeJoinsCodesAndInstructorsKeepsTimes) {
    auto a = make_section("L0101", {"MWF10"}, {"Smith, J."});
    const auto b = make_section("L0201", {"MWF10"}, {"Lee, B.", "Smith, J."});
    ASSERT_TRUE(a.same_times(b));
    a.merge(b);
    EXPECT_EQ(a.codes(), "L0101/L0201");
    EXPECT_EQ(a.display_codes(), "L0101/L0201");
    EXPECT_EQ(names(a), (std::set<std::string>{"Lee, B.", "Smith, J."}));
    EXPECT_EQ(a.timeslots_text(), "MWF10");
    EXPECT_EQ(a.timeslots().size(), 3u);
}

// same_times compares occupied time, not text, so "M10" equals "M10-11". The same "(A)" text in
// different weeks differs, and two sections without timeslots count as the same.
TEST(MeetingSection, SameTimes) {
    EXPECT_TRUE(make_section("L0101", {"M10"}).same_times(make_section("L0201", {"M10-11"})));
    EXPECT_FALSE(make_section("L0101", {"M10"}).same_times(make_section("L0201", {"M10", "W10"})));
    EXPECT_FALSE(make_section("L0101", {"R6-9(A)"}, {}, true)
                     .same_times(make_section("L0102", {"R6-9(A)"}, {}, false)));
    EXPECT_TRUE(meeting_section("L0101", "L0101").same_times(meeting_section("L0201", "L0201")));
}

// A single overlapping pair is enough: "F10:30" overlaps the Friday 10:00 slot. "(A)" slots in
// different weeks never conflict.
TEST(MeetingSection, ConflictWhenAnyTimeslotsConflict) {
    const auto a = make_section("L0101", {"MWF10"});
    EXPECT_TRUE(conflicts(a, make_section("T0101", {"T10", "F10:30"})));
    EXPECT_FALSE(conflicts(a, make_section("T0101", {"TR10"})));
    EXPECT_FALSE(conflicts(make_section("P0101", {"R6-9(A)"}, {}, true),
                           make_section("P0102", {"R6-9(A)"}, {}, false)));
}

} // namespace
} // namespace kestrix::detail
