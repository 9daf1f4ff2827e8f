/*
 * Tests the two text helpers for meeting times. canonicalize turns a 24-hour "H:MM" or "HH:MM"
 * text into a short 12-hour form that drops ":00", and it raises a parser error for any other
 * text. format_timeslot joins a weekday name and two times into one slot text and adds "(A)" for
 * alternate weeks.
 */
#include "timeslot/time_text.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;

TEST(Canonicalize, ShortFormOfTimes) {
    EXPECT_EQ(canonicalize("13:00"), "1");
    EXPECT_EQ(canonicalize("09:30"), "9:30");
    EXPECT_EQ(canonicalize("12:00"), "12");
    EXPECT_EQ(canonicalize("10:15"), "10:15");
    EXPECT_EQ(canonicalize("8:45"), "8:45");
    // 21 minus 12 gives 9; the minutes stay because they are not zero.
    EXPECT_EQ(canonicalize("21:05"), "9:05");
    // Hour 0 stays 0 rather than becoming 12.
    EXPECT_EQ(canonicalize("0:00"), "0");
}

TEST(Canonicalize, RejectsOtherTexts) {
    // Each of these breaks the expected shape: one or two hour digits, a colon, then exactly two
    // minute digits, with nothing before or after.
    for (const std::string text : {"10", "1:5", "123:00", "ab:cd", "10:000", "", ":30", "10:3a",
                                   " 10:30", "10-30"}) {
        SCOPED_TRACE(text);
        EXPECT_ERROR_T(canonicalize(text), vm::parser_error_t, "Invalid time string: " + text,
                       "unknown", "canonicalize");
    }
}

TEST(FormatTimeslot, OneDayText) {
    // "Wed" becomes W, 14:00 shortens to 2 and 15:30 to 3:30, so the result is "W2-3:30".
    EXPECT_EQ(format_timeslot("Wed", "14:00", "15:30", false), "W2-3:30");
    EXPECT_EQ(format_timeslot("Thu", "18:00", "21:00", true), "R6-9(A)");
    EXPECT_EQ(format_timeslot("Mon", "08:30", "10:00", false), "M8:30-10");
}

TEST(FormatTimeslot, BadInput) {
    // An unknown weekday name fails with out_of_range, while a bad time fails inside canonicalize
    // with its parser error.
    EXPECT_THROW(format_timeslot("Sat", "14:00", "15:00", false), std::out_of_range);
    EXPECT_ERROR_T(format_timeslot("Mon", "14", "15:00", false), vm::parser_error_t,
                   "Invalid time string: 14", "unknown", "canonicalize");
}

} // namespace
} // namespace kestrix::detail
