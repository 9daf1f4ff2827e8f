/*
 * Checks EngineeringParser::parse_table, which reads the rows of one table and writes code, title,
 * section, instructor and timeslot tokens into an inventory_token_stream, read back as texts such
 * as "code APS100H1F". Each case feeds its tables in order, under the names "Department 1",
 * "Department 2" and so on, through one parse_context, so a course may run on from one table into
 * the next. Error cases check the parser_error_t raised for a bad cell.
 */
#include "parsers/engineering_parser.hpp"

#include "core/parsers/token_text.hpp"
#include "inventory/inventory_token_stream.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace kestrix::detail;
using kestrix::test::token_texts;
namespace vm = vorel::mediator;

namespace {

// Builds a full ten-cell row in the header's column order; the type and room cells are fixed, and
// no expected token shows either of them.
table_row meeting(std::string code, std::string section, std::string day, std::string start, std::string end,
                  std::string note = "", std::string instructor = "TBA", std::string remarks = "") {
    return {code, section, "Lecture", day, start, end, "BA 1180", note, instructor, remarks};
}

const table_row header = {"Course", "Section", "Type", "Day", "Start", "End", "Room", "Notes", "Instructor",
                          "Remarks"};

struct table_case {
    const char* name;
    std::vector<table_rows> tables; // parsed in this order within one parse
    std::vector<std::string> expected;
};

void PrintTo(const table_case& c, std::ostream* out) {
    *out << c.name;
}


class EngineeringParseTable : public testing::TestWithParam<table_case> {};

// A fresh parser, context and stream per case, so nothing from another case carries over.
TEST_P(EngineeringParseTable, Tokens) {
    const EngineeringParser parser;
    parse_context context; // a parse that has just begun: nothing remembered
    inventory_token_stream stream;
    int number = 0;
    for (const auto& rows : GetParam().tables)
        parser.parse_table("Department " + std::to_string(++number), rows, stream, context);
    EXPECT_EQ(token_texts(stream), GetParam().expected);
}

// Row 0 of each table is skipped even when it is a meeting. A row with a new code emits "code" and
// an empty "title". A row without a section continues the current section, or opens L0101 as a
// course's first row. Spaces in section names are dropped, and EXT counts as L. Times use a
// twelve-hour clock without leading zeros or ":00", and Thu is R: Tue 14:00 to 15:30 gives
// "T2-3:30". An alternating week of 1 or 2 sets the section's last digits and adds "(A)" to the
// row naming the section, not to continuation rows; an unreadable note gives 01 and no mark. Rows
// with an empty day or a cancelled remark are skipped before their times are read, so "TBA" there
// raises nothing. Cells past the end of a short row read as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineeringParseTable,
    testing::Values(
        table_case{"HeaderOnly", {{header}, {}}, {}},
        table_case{"OneMeeting",
                   {{header, meeting("APS100H1F", "LEC01", "Mon", "10:00", "11:00", "", "Rao, P.")}},
                   {"code APS100H1F", "title ", "section L0101", "instructor Rao, P.", "timeslots M10-11"}},
        table_case{"RowZeroIsAlwaysAHeader",
                   {{meeting("APS100H1F", "LEC01", "Mon", "10:00", "11:00"),
                     meeting("APS100H1F", "TUT01", "Tue", "14:00", "15:30")}},
                   {"code APS100H1F", "title ", "section T0101", "instructor TBA", "timeslots T2-3:30"}},
        table_case{"FirstRowWithoutSectionIsLec01",
                   {{header, meeting("APS100H1F", "", "Wed", "09:00", "11:00"),
                     meeting("APS100H1F", "", "Fri", "09:00", "10:00")}},
                   {"code APS100H1F", "title ", "section L0101", "instructor TBA", "timeslots W9-11",
                    "instructor TBA", "timeslots F9-10"}},
        table_case{"ExtIsALecture",
                   {{header, meeting("APS100H1F", "EXT02", "Thu", "18:00", "21:00")}},
                   {"code APS100H1F", "title ", "section L0201", "instructor TBA", "timeslots R6-9"}},
        table_case{"SpacesInSectionNames",
                   {{header, meeting("APS100H1F", " TUT 03", "Thu", "13:00", "14:00")}},
                   {"code APS100H1F", "title ", "section T0301", "instructor TBA", "timeslots R1-2"}},
        table_case{"AlternatingWeeks",
                   {{header, meeting("APS100H1F", "PRA01", "Mon", "14:00", "17:00", "Alternates starting Sept 16"),
                     meeting("APS100H1F", "PRA02", "Mon", "14:00", "17:00", "Alternates starting Sept 9"),
                     meeting("APS100H1S", "PRA01", "Tue", "14:00", "17:00", "Alternates starting Jan 13"),
                     meeting("APS100H1S", "PRA02", "Tue", "14:00", "17:00", "Alternates starting Jan 6"),
                     meeting("APS100H1S", "PRA03", "Tue", "14:00", "17:00", "Alternates starting Jan sixth")}},
                   {"code APS100H1F", "title ", "section P0101", "instructor TBA", "timeslots M2-5(A)",
                    "section P0202", "instructor TBA", "timeslots M2-5(A)", "code APS100H1S", "title ",
                    "section P0101", "instructor TBA", "timeslots T2-5(A)", "section P0202", "instructor TBA",
                    "timeslots T2-5(A)", "section P0301", "instructor TBA", "timeslots T2-5"}},
        table_case{"ContinuationRowsAddWeeklyTimes",
                   {{header, meeting("APS100H1F", "LEC01", "Mon", "10:00", "11:00", "Alternates starting Sept 9", "A"),
                     meeting("APS100H1F", "", "Wed", "10:00", "11:00", "Alternates starting Sept 9", "B")}},
                   {"code APS100H1F", "title ", "section L0102", "instructor A", "timeslots M10-11(A)",
                    "instructor B", "timeslots W10-11"}},
        table_case{"CancelledAndDaylessRowsSkipped",
                   {{header, meeting("APS100H1F", "LEC01", "Mon", "10:00", "11:00", "", "A", "Section cancelled"),
                     meeting("APS100H1F", "LEC02", "", "TBA", "TBA"),
                     meeting("APS100H1F", "LEC03", "Tue", "10:00", "11:00", "", "C", "Cancelled"),
                     meeting("APS100H1F", "LEC04", "Wed", "10:00", "11:00")}},
                   {"code APS100H1F", "title ", "section L0301", "instructor C", "timeslots T10-11",
                    "section L0401", "instructor TBA", "timeslots W10-11"}},
        table_case{"ShortRowsReadMissingCellsAsEmpty",
                   {{header, {"Note: rooms may change"},
                     {"APS100H1F", "LEC01", "Lecture", "Mon", "10:00", "11:00", "", "", "Kay"},
                     {"APS100H1F", "", "Lecture", "Fri", "10:00", "11:00"}}},
                   {"code APS100H1F", "title ", "section L0101", "instructor Kay", "timeslots M10-11",
                    "instructor ", "timeslots F10-11"}},
        table_case{"NewCodeNewCourse",
                   {{header, meeting("APS100H1F", "LEC01", "Mon", "10:00", "11:00"),
                     meeting("APS101H1F", "LEC01", "Mon", "12:00", "13:00")}},
                   {"code APS100H1F", "title ", "section L0101", "instructor TBA", "timeslots M10-11",
                    "code APS101H1F", "title ", "section L0101", "instructor TBA", "timeslots M12-1"}},
        table_case{"CourseContinuesIntoTheNextTable",
                   {{header, meeting("APS100H1F", "LEC01", "Mon", "10:00", "11:00")},
                    {header, meeting("APS100H1F", "TUT01", "Tue", "10:00", "11:00")}},
                   {"code APS100H1F", "title ", "section L0101", "instructor TBA", "timeslots M10-11",
                    "section T0101", "instructor TBA", "timeslots T10-11"}}),
    [](const testing::TestParamInfo<table_case>& info) { return std::string(info.param.name); });

// The row after the header that must fail, with the message and reason expected for it.
struct error_case {
    const char* name;
    table_row row;
    std::string message;
    std::string reason;
};

void PrintTo(const error_case& c, std::ostream* out) {
    *out << c.name;
}

class EngineeringParseTableErrors : public testing::TestWithParam<error_case> {};

TEST_P(EngineeringParseTableErrors, NameTheTableAndTheText) {
    const EngineeringParser parser;
    parse_context context; // a parse that has just begun: nothing remembered
    inventory_token_stream stream;
    EXPECT_ERROR_T(parser.parse_table("Department 3", {header, GetParam().row}, stream, context), vm::parser_error_t,
                   GetParam().message, GetParam().reason, "parse_table");
}

// Section name errors carry the same reasons as engineering_section_code, but the message gains
// the table name and a lowercase "invalid". A day name must be one of five, in exact case. A time
// that is not h:mm fails with a capitalised "Invalid" after the table name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineeringParseTableErrors,
    testing::Values(
        error_case{"UnknownMeetingType", meeting("APS100H1F", "SEM01", "Mon", "10:00", "11:00"),
                   "Department 3: invalid section name: SEM01", "Unknown meeting type SEM"},
        error_case{"ShortSectionName", meeting("APS100H1F", "LE", "Mon", "10:00", "11:00"),
                   "Department 3: invalid section name: LE",
                   "A section name is three letters of meeting type and two digits"},
        error_case{"DayOutsideTheWeek", meeting("APS100H1F", "LEC01", "Sat", "10:00", "11:00"),
                   "Department 3: invalid day name: Sat", "A day name is one of Mon, Tue, Wed, Thu, Fri"},
        error_case{"DayInOtherCase", meeting("APS100H1F", "LEC01", "mon", "10:00", "11:00"),
                   "Department 3: invalid day name: mon", "A day name is one of Mon, Tue, Wed, Thu, Fri"},
        error_case{"TimeNotOnTheClock", meeting("APS100H1F", "LEC01", "Mon", "TBA", "11:00"),
                   "Department 3: Invalid time string: TBA", "A time is written as h:mm"}),
    [](const testing::TestParamInfo<error_case>& info) { return std::string(info.param.name); });

// An empty course code fails in "add" with its own message, without the table name in front.
TEST(EngineeringParseTableErrors, BadCourseCodeIsTheAddersError) {
    const EngineeringParser parser;
    parse_context context; // a parse that has just begun: nothing remembered
    inventory_token_stream stream;
    EXPECT_ERROR_T(parser.parse_table("Department 1", {header, meeting("", "LEC01", "Mon", "10:00", "11:00")},
                                      stream, context),
                   vm::parser_error_t, "Invalid activity/session code: ", "unknown", "add");
}

} // namespace
