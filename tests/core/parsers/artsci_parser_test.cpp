/*
 * Tests the arts and science table parsers. parse_table takes rows of already-cleaned cells and
 * appends code, title, section, instructor and timeslots tokens to an inventory_token_stream,
 * using a parse_context and, where one is given, faculty rules. The fall/winter cases cover
 * course, continuation, header, cancelled and short rows. The summer cases cover seminar tables,
 * where each section becomes an activity of its own. The stream's adder errors surface unchanged,
 * and the period accessors and department-page extraction are checked at the end.
 */
#include "parsers/artsci_fall_winter_parser.hpp"
#include "parsers/artsci_summer_parser.hpp"

#include "core/parsers/token_text.hpp"
#include "inventory/faculty_logic.hpp"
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

// Cells as parse_table sees them: already decoded and cleaned.
table_row course(std::string code, std::string letter, std::string title, std::string section = "",
                 std::string times = "", std::string instructor = "TBA", std::string enrol = "") {
    // Cells in the order parse_table reads them: code, session letter, title, section, enrolment
    // note, times, room and instructor; a cancellation note goes in the enrolment cell.
    return {code, letter, title, section, enrol, times, "SS 1069", instructor};
}

table_row more(std::string section, std::string times, std::string instructor = "TBA") {
    // A row whose first three cells are empty, which the parser reads as belonging to the course
    // above.
    return course("", "", "", section, times, instructor);
}

struct table_case {
    const char* name;
    // The rows fed to the parser, and the expected token_texts, each a kind name, a space and the
    // text.
    table_rows rows;
    std::vector<std::string> expected;
};

void PrintTo(const table_case& c, std::ostream* out) {
    *out << c.name;
}

class ArtsciParseTable : public testing::TestWithParam<table_case> {};

TEST_P(ArtsciParseTable, Tokens) {
    // The course code and session letter are joined: CHM247H1 with F gives CHM247H1F, F1 counts as
    // F, and CHM247H gains the campus digit. Rows before the first course are skipped. A course
    // whose sections all have TBA times is gone once the next course begins. In
    // PhilosophyNotesShifted, a "For L0101: enrol in ..." note in the first cell puts the section
    // and times two cells left of their usual places.
    const ArtsciFallWinterParser parser;
    parse_context context; // every case a parse of its own: nothing carried over
    const artsci_faculty_logic rules;
    // With the artsci rules attached, in LateSectionTimesCorrected each time of L5101 is replaced
    // by the pair W6-10 and R6-9. This covers the time on the course row and the one on its
    // continuation row, so the pair appears twice.
    inventory_token_stream stream(&rules);
    // Cancelled and online notes, and empty times, keep the row's section out. The cancellation
    // check is case-sensitive, so "Cancelled" with a capital letter does not. Continuation rows
    // without a section add timeslots only, and their instructor is ignored.
    parser.parse_table("chm.html", GetParam().rows, stream, context);
    // Rows that lack the time column, or have fewer than three cells, add nothing, and a missing
    // instructor column gives TBA.
    EXPECT_EQ(token_texts(stream), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtsciParseTable,
    testing::Values(
        table_case{"CourseWithSections",
                   {course("CHM247H1", "F", "Organic  Chemistry", "L0101", "MWF10", "Smith, J."),
                    more("T0101", "R3")},
                   {"code CHM247H1F", "title Organic Chemistry", "section L0101", "instructor Smith, J.",
                    "timeslots MWF10", "section T0101", "instructor TBA", "timeslots R3"}},
        table_case{"HeaderRowsBeforeTheFirstCourse",
                   {{}, {"Course", "Sem", "Title", "Section", "", "Time", "", "Instructor"}, {"x"},
                    course("CHM247H1", "S", "Chem", "L0101", "M10")},
                   {"code CHM247H1S", "title Chem", "section L0101", "instructor TBA", "timeslots M10"}},
        table_case{"HeaderRowFurtherDownHasNoSection",
                   {course("CHM247H1", "Y", "Chem", "L0101", "M10"), {}, {"", "", "", "Section", "", ""},
                    more("L0201", "T10")},
                   {"code CHM247H1Y", "title Chem", "section L0101", "instructor TBA", "timeslots M10",
                    "section L0201", "instructor TBA", "timeslots T10"}},
        table_case{"F1IsFall",
                   {course("CHM247H1", "F1", "Chem", "L0101", "M10")},
                   {"code CHM247H1F", "title Chem", "section L0101", "instructor TBA", "timeslots M10"}},
        table_case{"CourseRowWithoutSectionThenSectionRows",
                   {course("CHM247H1", "F", "Chem"), more("L0101", "M10", "Lee, B.")},
                   {"code CHM247H1F", "title Chem", "section L0101", "instructor Lee, B.", "timeslots M10"}},
        table_case{"TbaCourseIsDroppedWhenTheNextBegins",
                   {course("CHM100H1", "F", "Gone", "L0101", "TBA"), more("L0201", "TBA"),
                    course("CHM247H1", "F", "Chem", "L0101", "M10")},
                   {"code CHM247H1F", "title Chem", "section L0101", "instructor TBA", "timeslots M10"}},
        table_case{"CancelledAndOnlineRowsAddNoSection",
                   {course("CHM247H1", "F", "Chem", "L0101", "M10"),
                    more("L0201", "T10", "A"), more("L0301", "This section is cancelled"),
                    more("L0401", "offered only online"), more("L0501", "on-line"),
                    more("L0601", "Online Web Version"), more("L0701", ""),
                    course("", "", "", "L0801", "W10", "B", "cancelled")},
                   {"code CHM247H1F", "title Chem", "section L0101", "instructor TBA", "timeslots M10",
                    "section L0201", "instructor A", "timeslots T10"}},
        table_case{"CancellationTestsAreCaseSensitive",
                   {course("CHM247H1", "F", "Chem", "L0101", "M10", "TBA", "Cancelled")},
                   {"code CHM247H1F", "title Chem", "section L0101", "instructor TBA", "timeslots M10"}},
        table_case{"ContinuationRowsAddTimes",
                   {course("CHM247H1", "F", "Chem", "L0101", "M10", "A"), more("", "W10\n(A)", "ignored"),
                    more("", "F10")},
                   {"code CHM247H1F", "title Chem", "section L0101", "instructor A", "timeslots M10",
                    "timeslots W10(A)", "timeslots F10"}},
        table_case{"CommasAndLineBreaksSeparateTimes",
                   {course("CHM247H1", "F", "Chem", "L0101", "MWF10, T2-4,\r\nR3 (A)")},
                   {"code CHM247H1F", "title Chem", "section L0101", "instructor TBA", "timeslots MWF10",
                    "timeslots T2-4", "timeslots R3(A)"}},
        table_case{"ShortRows",
                   {course("CHM247H1", "F", "Chem", "L0101", "M10"),
                    {"", "", "", "L0201", "", "T10"},         // no instructor column: TBA
                    {"", "", "", "L0301", ""},                // no time column: no section
                    {"", ""}},                                // fewer than three cells
                   {"code CHM247H1F", "title Chem", "section L0101", "instructor TBA", "timeslots M10",
                    "section L0201", "instructor TBA", "timeslots T10"}},
        table_case{"LateSectionTimesCorrected",
                   {course("CHM247H1", "F", "Chem", "L5101", "M10"), more("", "T10")},
                   {"code CHM247H1F", "title Chem", "section L5101", "instructor TBA", "timeslots W6-10",
                    "timeslots R6-9", "timeslots W6-10", "timeslots R6-9"}},
        table_case{"PhilosophyNotesShifted",
                   {course("PHL100Y1", "Y", "Philosophy", "L0101", "M10"),
                    {"For L0101: enrol in TUT0101 to T1701 ONLY", "T0101", "", "T3", "", "", "", "Kim"},
                    {"x For L0201: enrol in TUT1801 to T2103 only", "T1801", "", "W3", "", "", "", "Ng"}},
                   {"code PHL100Y1Y", "title Philosophy", "section L0101", "instructor TBA", "timeslots M10",
                    "section T0101", "instructor Kim", "timeslots T3", "section T1801", "instructor Ng",
                    "timeslots W3"}},
        table_case{"FormBCodes",
                   {course("CHM247H", "S", "Chem", "L0101", "M10")},
                   {"code CHM247H1S", "title Chem", "section L0101", "instructor TBA", "timeslots M10"}}),
    [](const testing::TestParamInfo<table_case>& info) { return std::string(info.param.name); });

// A table with no course row is refused with the file name in the message. The three-cell row
// after the header is not taken as a course, and an empty table fails the same way.
TEST(ArtsciParseTableErrors, TableWithoutCourses) {
    const ArtsciFallWinterParser parser;
    inventory_token_stream stream;
    parse_context context;
    EXPECT_ERROR_T(parser.parse_table("chm.html", {{"Course", "Sem"}, {"CHM247H1F", "x", "y"}}, stream, context),
                   vm::parser_error_t, "chm.html: invalid table", "Table does not contain any courses",
                   "parse_table");
    EXPECT_ERROR_T(parser.parse_table("x.html", {}, stream, context), vm::parser_error_t, "x.html: invalid table",
                   "Table does not contain any courses", "parse_table");
}

// A token the stream refuses throws the adder's own error, not one from parse_table.
TEST(ArtsciParseTableErrors, RefusedTokensAreTheAddersErrors) {
    const ArtsciFallWinterParser parser;
    inventory_token_stream stream;
    parse_context context;
    EXPECT_ERROR_T(parser.parse_table("chm.html", {course("CHM247H1", "F", "Chem", "LEC01", "M10")}, stream, context),
                   vm::parser_error_t, "Invalid section code: LEC01", "unknown", "add");
    // Past the first course, a header row is no longer skipped: its first two cells are joined
    // into the code CourseSem and refused. In HeaderRowFurtherDownHasNoSection, by contrast, the
    // code cell is empty and the row adds nothing.
    EXPECT_ERROR_T(parser.parse_table("chm.html",
                                      {course("CHM247H1", "F", "Chem", "L0101", "M10"),
                                       course("Course", "Sem", "Title")},
                                      stream, context),
                   vm::parser_error_t, "Invalid activity/session code: CourseSem", "unknown", "add");
}

class ArtsciSeminarTable : public testing::TestWithParam<table_case> {};

// Each seminar row gives code, title and section, then timeslots, then instructor, so two sections
// give two activities with the same code. A row naming a code, such as "XSM199H1F - First-Year
// Seminar" or "XSM199HS Winter" (which gains the campus digit), sets the code for later rows. Rows
// with TBA times, fewer than six cells, or no section code in the first cell add nothing. An empty
// instructor still adds a token.
TEST_P(ArtsciSeminarTable, EverySectionAnActivity) {
    const ArtsciSummerParser parser;
    inventory_token_stream stream;
    parse_context context;
    parser.parse_table("assem.html", GetParam().rows, stream, context);
    EXPECT_EQ(token_texts(stream), GetParam().expected);
}

table_row seminar(std::string section, std::string title, std::string times, std::string instructor) {
    // Seminar row cells: section, title, session letter, times, room and instructor.
    return {section, title, "F", times, "UC 52", instructor};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtsciSeminarTable,
    testing::Values(
        table_case{"Sections",
                   {{"Seminar", "Title"},
                    {"XSM199H1F - First-Year Seminar"},
                    seminar(" L0101 ", "Stars", "M 10-12", "Kay, M."),
                    seminar("L0201", "Seas", "MW 3\nF2", "Ode, P.")},
                   {"code XSM199H1F", "title Stars", "section L0101", "timeslots M10-12", "instructor Kay, M.",
                    "code XSM199H1F", "title Seas", "section L0201", "timeslots MW", "timeslots 3F2",
                    "instructor Ode, P."}},
        table_case{"TbaAndShortRowsSkipped",
                   {{"XSM199Y1Y"}, seminar("L0101", "A", "TBA", "X"), {"L0201", "B", "Y", "W2", "", ""},
                    {"L0301", "C", "Y", "W2", ""}, {"something else", "", "", "R2", "", ""}},
                   {"code XSM199Y1Y", "title B", "section L0201", "timeslots W2", "instructor "}},
        table_case{"ContextChanges",
                   {{"XSM199H1F"}, seminar("L0101", "A", "T1", "X"), {"XSM199HS Winter"},
                    seminar("L0101", "B", "R1", "Y")},
                   {"code XSM199H1F", "title A", "section L0101", "timeslots T1", "instructor X",
                    "code XSM199H1S", "title B", "section L0101", "timeslots R1", "instructor Y"}},
        table_case{"Empty", {}, {}}),
    [](const testing::TestParamInfo<table_case>& info) { return std::string(info.param.name); });

TEST(ArtsciSeminarTableErrors, SectionBeforeAnyCourse) {
    const ArtsciFallWinterParser parser;
    inventory_token_stream stream;
    parse_context context;
    // A section row with no code line before it fails; the error comes from parse_seminar_table
    // and is a vm::error_t rather than a parser_error_t.
    EXPECT_ERROR_T(parser.parse_table("assem.html", {{"Seminar"}, seminar("L0101", "A", "T1", "X")}, stream, context),
                   vm::error_t, "Invalid seminar course table",
                   "No course code in context when parsing section code", "parse_seminar_table");
}

TEST(ArtsciPeriods, Operations) {
    const ArtsciFallWinterParser fall_winter;
    const ArtsciSummerParser summer;
    EXPECT_EQ(fall_winter.period_index(), 0);
    EXPECT_EQ(summer.period_index(), 1);
    EXPECT_EQ(fall_winter.department_list_page(), "sponsors.htm");
    EXPECT_EQ(summer.department_list_page(), "deptlist.html");
    const std::string list = "<li><a href=\"b.html\">B</a><li><a href=a.htm>A</a>";
    // department_pages collects href targets into a sorted set; the fall/winter parser drops the
    // quotes around b.html, while the summer one keeps them in the name.
    EXPECT_EQ(fall_winter.department_pages(list), (std::set<std::string>{"a.htm", "b.html"}));
    EXPECT_EQ(summer.department_pages(list), (std::set<std::string>{"\"b.html\"", "a.htm"}));
}

} // namespace
