/*
 * Tests how add_timeslots reads meeting texts such as "TR1-2:30" into timeslot values, and how
 * those values compare and collide. Reading appends one timeslot per day letter and turns the
 * written 12-hour times into 24-hour ClassTime values. It also builds a bit set of half-hour grid
 * cells. A failed read throws a parser error and leaves the vector as it was. The grid starts at
 * 8:30 and has 27 cells, so cell i begins i half hours after 8:30 and the last cell ends at 22:00.
 */
#include "timeslot/class_time.hpp"
#include "timeslot/timeslot.hpp"
#include "timeslot/weekday.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;

// Sets bits first through last_inclusive, which is how a slot's cells are expected to look. For
// example, 10:00 to 11:00 starts at cell 3, because 10:00 is three half hours after 8:30. It
// covers cells 3 and 4 only, since the end's own cell 5 is excluded. The result is 0 when first
// exceeds last.
cell_set cell_range(int first, int last_inclusive) {
    cell_set cells = 0;
    for (int i = first; i <= last_inclusive; ++i)
        cells |= cell_set{1} << i;
    return cells;
}

// One accepted text, with the expected days and the start, end and cells that every slot it
// produces must share.
struct reading_case {
    const char* name;
    const char* text;
    // Each letter must match, in the same position, the day of the slot read at that index.
    std::string days; // letters of the timeslots, in order
    ClassTime start;
    ClassTime end;
    cell_set cells;
};

// Lets gtest print a case by its name instead of a byte dump of the struct.
void PrintTo(const reading_case& c, std::ostream* os) { *os << c.name; }

class TimeslotReading : public testing::TestWithParam<reading_case> {};

TEST_P(TimeslotReading, GivesDayStartEndAndCells) {
    const auto& c = GetParam();
    std::vector<timeslot> slots;
    add_timeslots(slots, c.text, true);
    // Exactly one slot per written day letter.
    ASSERT_EQ(slots.size(), c.days.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        // Slots come out in the written order of the letters, so "FM10" yields Friday before
        // Monday.
        EXPECT_EQ(slots[i].day(), weekday_from_letter(c.days[i]));
        // The expected times show the 12-hour reading. "M8" gives 20:00 while "M9" gives 9:00, and
        // "M0" gives noon. A quarter to rounds up, so "M6:45-9" starts at 19:00, and a quarter
        // past rounds down. An end that is not after its start can move to the evening, so
        // "M11-10" ends at 22:00.
        EXPECT_EQ(slots[i].start(), c.start) << to_string(slots[i].start());
        EXPECT_EQ(slots[i].end(), c.end) << to_string(slots[i].end());
        // The cells follow from the times. In "M1:30-3", 13:30 is cell 10 and 15:00 is cell 13,
        // giving cells 10 to 12. When the expected end is not after the start, as in "M12-11", the
        // set is 0.
        EXPECT_EQ(slots[i].cells(), c.cells);
        // None of these texts has an "(A)" mark.
        EXPECT_FALSE(slots[i].alternate());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, TimeslotReading, testing::Values(
    reading_case{"one_hour_morning", "M10", "M", {10, false}, {11, false}, cell_range(3, 4)},
    reading_case{"two_days_afternoon_range", "TR1-2:30", "TR", {13, false}, {14, true}, cell_range(9, 11)},
    reading_case{"three_days_in_written_order", "MWF10", "MWF", {10, false}, {11, false}, cell_range(3, 4)},
    reading_case{"letters_keep_written_order", "FM10", "FM", {10, false}, {11, false}, cell_range(3, 4)},
    reading_case{"nine_to_ten_stays_morning", "W9-10", "W", {9, false}, {10, false}, cell_range(1, 2)},
    reading_case{"eight_to_ten_is_evening", "M8-10", "M", {20, false}, {22, false}, cell_range(23, 26)},
    reading_case{"ten_to_twelve", "M10-12", "M", {10, false}, {12, false}, cell_range(3, 6)},
    reading_case{"half_past_one_to_three", "M1:30-3", "M", {13, true}, {15, false}, cell_range(10, 12)},
    reading_case{"quarter_to_rounds_up", "M6:45-9", "M", {19, false}, {21, false}, cell_range(21, 24)},
    reading_case{"quarter_to_start_alone", "M12:45", "M", {13, false}, {14, false}, cell_range(9, 10)},
    reading_case{"quarter_past_rounds_down", "M10:15", "M", {10, false}, {11, false}, cell_range(3, 4)},
    reading_case{"zero_minutes_accepted", "M1:00-2:00", "M", {13, false}, {14, false}, cell_range(9, 10)},
    reading_case{"half_past_eight_to_ten_is_morning", "F8:30-10", "F", {8, true}, {10, false}, cell_range(0, 2)},
    reading_case{"half_past_eight_to_nine", "F8:30-9", "F", {8, true}, {9, false}, cell_range(0, 0)},
    reading_case{"half_past_eight_to_half_past_nine", "F8:30-9:30", "F", {8, true}, {9, true}, cell_range(0, 1)},
    reading_case{"half_past_eight_to_half_past_ten", "F8:30-10:30", "F", {8, true}, {10, true}, cell_range(0, 3)},
    reading_case{"half_past_eight_to_quarter_to_eleven", "F8:30-10:45", "F", {8, true}, {11, false}, cell_range(0, 4)},
    reading_case{"half_past_eight_alone", "M8:30", "M", {8, true}, {9, true}, cell_range(0, 1)},
    reading_case{"eight_alone_is_evening", "M8", "M", {20, false}, {21, false}, cell_range(23, 24)},
    reading_case{"nine_alone_is_morning", "M9", "M", {9, false}, {10, false}, cell_range(1, 2)},
    reading_case{"zero_is_noon", "M0", "M", {12, false}, {13, false}, cell_range(7, 8)},
    reading_case{"twelve_is_noon", "M12-1", "M", {12, false}, {13, false}, cell_range(7, 8)},
    reading_case{"seven_to_nine_evening", "M7-9", "M", {19, false}, {21, false}, cell_range(21, 24)},
    reading_case{"eleven_to_one", "M11-1", "M", {11, false}, {13, false}, cell_range(5, 8)},
    reading_case{"ten_to_eleven", "M10-11", "M", {10, false}, {11, false}, cell_range(3, 4)},
    reading_case{"end_half_past_ten_is_morning", "M9-10:30", "M", {9, false}, {10, true}, cell_range(1, 3)},
    reading_case{"end_ten_after_eleven_is_evening", "M11-10", "M", {11, false}, {22, false}, cell_range(5, 26)},
    reading_case{"end_ten_after_three_is_evening", "M3-10", "M", {15, false}, {22, false}, cell_range(13, 26)},
    reading_case{"end_nine_after_six_is_evening", "M6-9", "M", {18, false}, {21, false}, cell_range(19, 24)},
    reading_case{"end_eight_is_evening", "M6:30-8", "M", {18, true}, {20, false}, cell_range(20, 22)},
    reading_case{"end_before_start_has_no_cells", "M12-11", "M", {12, false}, {11, false}, 0},
    reading_case{"end_half_past_ten_after_eight_is_morning", "M8-10:30", "M", {20, false}, {10, true}, 0},
    reading_case{"start_quarter_to_ten_then_ten", "M9:45-10", "M", {10, false}, {22, false}, cell_range(3, 26)}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct rejected_case {
    const char* name;
    const char* text;
    // The expected reason of the error: "unknown" for texts that do not parse, past_ten for texts
    // that parse but end beyond the grid.
    const char* reason;
};

void PrintTo(const rejected_case& c, std::ostream* os) { *os << c.name; }

class TimeslotRejection : public testing::TestWithParam<rejected_case> {};

TEST_P(TimeslotRejection, ThrowsParserErrorAndAppendsNothing) {
    const auto& c = GetParam();
    std::vector<timeslot> slots;
    // One slot is added first, so the size check can show that a failed call appends nothing and
    // keeps earlier entries.
    add_timeslots(slots, "M10", true);
    EXPECT_ERROR_T(add_timeslots(slots, c.text, true), vm::parser_error_t,
                   std::string("Invalid timeslots: ") + c.text, c.reason, "add_timeslots");
    // Still only the pre-filled slot.
    EXPECT_EQ(slots.size(), 1u);
}

// The reason given when a meeting's end falls after the 22:00 grid end, as with "M8-10:45", whose
// evening start puts its end past 22:00.
constexpr const char* past_ten = "The meeting runs past 22:00";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, TimeslotRejection, testing::Values(
    rejected_case{"minutes_not_a_quarter", "M10:20", "unknown"},
    rejected_case{"unknown_day_letter", "X10", "unknown"},
    rejected_case{"lower_case_day", "m10", "unknown"},
    rejected_case{"empty", "", "unknown"},
    rejected_case{"no_time", "M", "unknown"},
    rejected_case{"no_day", "10", "unknown"},
    rejected_case{"hour_thirteen", "M13", "unknown"},
    rejected_case{"one_minute_digit", "M1:3", "unknown"},
    rejected_case{"range_without_end", "M10-", "unknown"},
    rejected_case{"unclosed_alternate_mark", "M10(A", "unknown"},
    rejected_case{"text_after_alternate_mark", "M10(A)x", "unknown"},
    rejected_case{"trailing_space", "M10 ", "unknown"},
    rejected_case{"days_after_time", "M10W", "unknown"},
    rejected_case{"evening_past_ten", "M8-10:45", past_ten},
    rejected_case{"quarter_to_eleven_end", "M10-10:45", past_ten},
    rejected_case{"several_days_past_ten", "MWF8-10:45", past_ten}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(TimeslotReading, QuarterToElevenAfterNineStaysMorning) {
    std::vector<timeslot> slots;
    // The end 10:45 rounds up to 11:00 and stays in the morning here, unlike "M8-10:45", which is
    // rejected.
    add_timeslots(slots, "MW9:30-10:45", true);
    ASSERT_EQ(slots.size(), 2u);
    // Day 2 is Wednesday, the second written letter.
    EXPECT_EQ(slots[1].day(), 2);
    EXPECT_EQ(slots[1].end(), (ClassTime{11, false}));
}

TEST(TimeslotReading, AlternateMarkAndWeekFlag) {
    std::vector<timeslot> slots;
    // The week flag is false, so this alternate meeting falls in the second week.
    add_timeslots(slots, "R6-9(A)", false);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].day(), 3);
    EXPECT_EQ(slots[0].start(), (ClassTime{18, false}));
    EXPECT_EQ(slots[0].end(), (ClassTime{21, false}));
    // An "(A)" mark makes the slot alternate, and it keeps the week flag that was passed in.
    EXPECT_TRUE(slots[0].alternate());
    EXPECT_FALSE(slots[0].first_week());
}

TEST(TimeslotReading, MatchReportsTheWrittenParts) {
    // Reports the written parts before any conversion. Hour 12 keeps quarter_to set for ":45", and
    // the end hour stays 1 rather than 13.
    const auto match = match_timeslots_text("TR12:45-1:15(A)");
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->days, "TR");
    EXPECT_EQ(match->times.start.hour, 12);
    EXPECT_TRUE(match->times.start.quarter_to);
    ASSERT_TRUE(match->times.end.has_value());
    EXPECT_EQ(match->times.end->hour, 1);
    EXPECT_TRUE(match->times.end->quarter_past);
    EXPECT_TRUE(match->alternate);
}

TEST(TimeslotConstruction, PastTheGridIsOutOfRange) {
    // Ending at 22:30 would need a 28th cell, so it is out_of_range; ending exactly at 22:00 fits.
    EXPECT_THROW(timeslot(0, ClassTime{21, false}, ClassTime{22, true}, false, true),
                 std::out_of_range);
    EXPECT_NO_THROW(timeslot(0, ClassTime{21, false}, ClassTime{22, false}, false, true));
    // A start of 10 with no end, on a day outside the grid's days, is rejected.
    EXPECT_THROW(timeslot('X', written_times{{10}, {}}, false, true), std::out_of_range);
    // Day 5, one past Friday, also throws.
    EXPECT_THROW(timeslot(5, ClassTime{10, false}, ClassTime{11, false}, false, true),
                 std::out_of_range);
}

// Returns the first slot read from the text; at(0) throws out_of_range when nothing was added.
timeslot slot(const char* text, bool first_week = true) {
    std::vector<timeslot> slots;
    add_timeslots(slots, text, first_week);
    return slots.at(0);
}

TEST(TimeslotEquality, ComparesDayTimesAndWeekOfAlternateMeetings) {
    // A lone hour lasts one hour, so "M10" equals "M10-11".
    EXPECT_EQ(slot("M10"), slot("M10-11"));
    EXPECT_EQ(slot("M10", true), slot("M10", false)); // weekly: week flag not compared
    // For alternate slots the week flag is compared, so the two weeks differ.
    EXPECT_NE(slot("M10(A)", true), slot("M10(A)", false));
    EXPECT_EQ(slot("M10(A)", false), slot("M10(A)", false));
    EXPECT_NE(slot("M10(A)"), slot("M10"));
    EXPECT_NE(slot("M10"), slot("T10"));
    EXPECT_NE(slot("M10"), slot("M10:30"));
    EXPECT_NE(slot("M10-12"), slot("M10-11"));
}

TEST(TimeslotConflict, SameDayAndSharedCell) {
    // "M10-12" covers cells 3 to 6 and "M11" covers cells 5 and 6.
    EXPECT_TRUE(conflicts(slot("M10-12"), slot("M11")));
    // Cells 3 and 4 against cells 5 and 6 share none.
    EXPECT_FALSE(conflicts(slot("M10"), slot("M11")));       // touching, not overlapping
    EXPECT_FALSE(conflicts(slot("M10-12"), slot("T10-12"))); // other day
    // 10:30 to 11:30 covers cells 4 and 5, and 11:00 covers cells 5 and 6, so they share cell 5.
    EXPECT_TRUE(conflicts(slot("M10:30"), slot("M11")));
}

TEST(TimeslotConflict, AlternateWeeks) {
    // An alternate meeting from 18:00 to 21:00 in the second week.
    const timeslot evening_week_two = slot("R6-9(A)", false);
    // The weekly 20:00 to 21:00 meeting overlaps it in every week.
    EXPECT_TRUE(conflicts(evening_week_two, slot("R8")));              // weekly meeting
    EXPECT_FALSE(conflicts(evening_week_two, slot("R6(A)", true)));    // other week
    EXPECT_TRUE(conflicts(evening_week_two, slot("R6(A)", false)));    // same week
    EXPECT_TRUE(conflicts(slot("R8", false), slot("R6-9(A)", true)));  // weekly flag ignored
}

TEST(ClassTimeText, TwelveHourWithoutMarker) {
    // The output is 12-hour with the minutes always written and no am/pm marker, so 21:30 prints
    // like 9:30.
    EXPECT_EQ(to_string(ClassTime{13, true}), "1:30");
    EXPECT_EQ(to_string(ClassTime{12, false}), "12:00");
    EXPECT_EQ(to_string(ClassTime{9, false}), "9:00");
    EXPECT_EQ(to_string(ClassTime{21, true}), "9:30");
    EXPECT_EQ(to_string(ClassTime{8, true}), "8:30");
}

TEST(DayGrid, FirstTimeAndCellCount) {
    // {8, true} is 8:30, the first grid time and cell 0.
    EXPECT_EQ(first_grid_time(), (ClassTime{8, true}));
    EXPECT_EQ(grid_cell_count, 27);
    EXPECT_EQ(cell_index(first_grid_time()), 0);
    // 21:30 opens the last cell, 26, so the grid has 27 cells.
    EXPECT_EQ(cell_index(ClassTime{21, true}), 26);
}

TEST(Weekdays, BothTablesBothWays) {
    const std::string letters = "MTWRF";
    const std::vector<std::string> names{"Mon", "Tue", "Wed", "Thu", "Fri"};
    // Indexes 0 to 4 map to MTWRF and to Mon to Fri in order, and each table is checked both ways.
    for (int day = 0; day < 5; ++day) {
        EXPECT_EQ(weekday_letter(day), letters[static_cast<std::size_t>(day)]);
        EXPECT_EQ(weekday_from_letter(letters[static_cast<std::size_t>(day)]), day);
        EXPECT_EQ(weekday_name(day), names[static_cast<std::size_t>(day)]);
        EXPECT_EQ(weekday_from_name(names[static_cast<std::size_t>(day)]), day);
    }
}

TEST(Weekdays, UnknownKeysAreOutOfRange) {
    // Each lookup with a missing key must throw out_of_range with the bimap's message. The case
    // "mon" shows that names are matched exactly, including case.
    for (const auto& call : std::vector<std::function<void()>>{
             [] { weekday_from_letter('S'); }, [] { weekday_from_name("Sat"); },
             [] { weekday_from_name("mon"); }, [] { weekday_letter(5); },
             [] { weekday_name(-1); }}) {
        try {
            call();
            // Reached only when call returned without throwing.
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "bimap<>: invalid key");
        }
    }
}

} // namespace
} // namespace kestrix::detail
