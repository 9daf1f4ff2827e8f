/*
 * Checks two helpers that turn engineering cells into codes: alternation_week reads the week of an
 * alternating meeting from its note, and engineering_section_code builds a section code from a
 * section name and a week flag. A malformed section name must raise parser_error_t, checked
 * through EXPECT_ERROR_T for its message, reason and function name.
 */
#include "parsers/engineering_codes.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using kestrix::detail::alternation_week;

namespace {

struct week_case {
    const char* name;
    std::string note;
    int expected;
};

void PrintTo(const week_case& c, std::ostream* out) {
    *out << c.name;
}

class AlternationWeek : public testing::TestWithParam<week_case> {};

TEST_P(AlternationWeek, CountsBlocksOfSevenDays) {
    EXPECT_EQ(alternation_week(GetParam().note), GetParam().expected);
}

// Only "Alternates starting Sept N" or "Jan N", with one space and a whole signed 64-bit N and
// nothing after it, counts; anything else gives 0. The week is 1 when floor((N - anchor) / 7) is
// even and 2 when it is odd, with anchor 16 for Sept and 13 for Jan. For example, Sept 8 gives
// floor(-8/7) = -2, week 1, and Sept 1 gives -3, week 2. The extreme values expect the results of
// exact arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlternationWeek,
    testing::Values(
        week_case{"Sept16IsWeek1", "Alternates starting Sept 16", 1},
        week_case{"Sept9IsWeek2", "Alternates starting Sept 9", 2},
        week_case{"Sept15IsWeek2", "Alternates starting Sept 15", 2},
        week_case{"Sept22IsWeek1", "Alternates starting Sept 22", 1},
        week_case{"Sept23IsWeek2Again", "Alternates starting Sept 23", 2},
        week_case{"Sept30IsWeek1", "Alternates starting Sept 30", 1},
        week_case{"Sept8IsTheBlockBefore", "Alternates starting Sept 8", 1},
        week_case{"Sept2IsTheBlockBefore", "Alternates starting Sept 2", 1},
        week_case{"Sept1IsWeek2", "Alternates starting Sept 1", 2},
        week_case{"Jan13IsWeek1", "Alternates starting Jan 13", 1},
        week_case{"Jan6IsWeek2", "Alternates starting Jan 6", 2},
        week_case{"Jan20IsWeek2", "Alternates starting Jan 20", 2},
        week_case{"Jan5IsWeek1", "Alternates starting Jan 5", 1},
        week_case{"ExplicitSign", "Alternates starting Sept +16", 1},
        week_case{"NegativeDay", "Alternates starting Sept -5", 2},
        week_case{"HugeNegativeDay", "Alternates starting Sept -9223372036854775808", 1},
        week_case{"HugePositiveDay", "Alternates starting Jan 9223372036854775807", 2},
        week_case{"TooLargeIsNoNumber", "Alternates starting Jan 9223372036854775808", 0},
        week_case{"NotANumber", "Alternates starting Sept x", 0},
        week_case{"TrailingText", "Alternates starting Sept 16th", 0},
        week_case{"TrailingSpace", "Alternates starting Sept 16 ", 0},
        week_case{"NoNumber", "Alternates starting Sept ", 0},
        week_case{"SignOnly", "Alternates starting Jan -", 0},
        week_case{"OtherMonth", "Alternates starting Oct 3", 0},
        week_case{"MonthWithoutSpace", "Alternates starting Sept16", 0},
        week_case{"OtherNote", "Weekly", 0},
        week_case{"Empty", "", 0}),
    [](const testing::TestParamInfo<week_case>& info) { return std::string(info.param.name); });

} // namespace

namespace {

using kestrix::detail::engineering_section_code;
namespace vm = vorel::mediator;

TEST(EngineeringSectionCode, MeetingLetterNumberAndWeek) {
    // The name gives the type's first letter and the two digits after the type, and the flag picks
    // the trailing digits: 01 for true, 02 for false.
    EXPECT_EQ(engineering_section_code("LEC01", true), "L0101");
    EXPECT_EQ(engineering_section_code("LEC01", false), "L0102");
    EXPECT_EQ(engineering_section_code("TUT12", true), "T1201");
    EXPECT_EQ(engineering_section_code("PRA03", false), "P0302");
    // Only the two characters after the type are taken.
    EXPECT_EQ(engineering_section_code("LEC0123", true), "L0101");
}

// "LE" is also an unknown type but fails on length, so the length rule is checked before the type.
TEST(EngineeringSectionCode, UnknownOrShortNamesAreParserErrors) {
    EXPECT_ERROR_T(engineering_section_code("SEM01", true), vm::parser_error_t,
                   "Invalid section name: SEM01", "Unknown meeting type SEM", "engineering_section_code");
    const std::string short_name = "A section name is three letters of meeting type and two digits";
    EXPECT_ERROR_T(engineering_section_code("LE", true), vm::parser_error_t, "Invalid section name: LE",
                   short_name, "engineering_section_code");
    EXPECT_ERROR_T(engineering_section_code("LEC1", true), vm::parser_error_t,
                   "Invalid section name: LEC1", short_name, "engineering_section_code");
    // With an empty name, the message ends right after the colon.
    EXPECT_ERROR_T(engineering_section_code("", false), vm::parser_error_t, "Invalid section name: ",
                   short_name, "engineering_section_code");
}

} // namespace
