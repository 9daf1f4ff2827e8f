/*
 * Checks the two in-place cell rewrites, decode_cell and clean_cell, with one table of cases each.
 * Each cell_case name serves both as the gtest case suffix, through name_of, and as the printed
 * parameter, through PrintTo. Each test copies the input, runs the rewrite on the copy and
 * compares the copy with the expected text.
 */
#include "parsers/cell_text.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using kestrix::detail::clean_cell;
using kestrix::detail::decode_cell;

namespace {

// One row of either case table; name_of passes name unchanged as the test name suffix, so it may
// hold only letters, digits and underscores.
struct cell_case {
    const char* name;
    std::string input;
    std::string expected;
};

// gtest finds this overload by argument-dependent lookup in this namespace, so failure output
// shows the case name instead of the struct's bytes.
void PrintTo(const cell_case& c, std::ostream* out) {
    *out << c.name;
}

std::string name_of(const testing::TestParamInfo<cell_case>& info) {
    return info.param.name;
}

class DecodeCell : public testing::TestWithParam<cell_case> {};

TEST_P(DecodeCell, StripsTagsAndDecodesEntities) {
    std::string cell = GetParam().input;
    decode_cell(cell);
    EXPECT_EQ(cell, GetParam().expected);
}

// The entity cases fix an order: &quot; is decoded before &amp;, because "a&amp;quot;b" keeps
// "&quot;", and &nbsp; is handled after it, because "a&amp;nbsp;b" loses it. A "<" opens a tag
// that runs to the next ">". With no ">" after it, everything from the "<" is dropped, while a
// lone ">" stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCell,
    testing::Values(
        cell_case{"PlainText", "CHM247H1", "CHM247H1"},
        cell_case{"WholeCellElement", "<td class=\"x\">L0101</td>", "L0101"},
        cell_case{"BoldWordAmpNbspLetter", "<b>word</b>&amp;&nbsp;x", "word&x"},
        cell_case{"AmpThenNbspDecodesToNothing", "a&amp;nbsp;b", "ab"},
        cell_case{"AmpThenQuotStaysAnEntity", "a&amp;quot;b", "a&quot;b"},
        cell_case{"Quot", "&quot;Intro&quot;", "\"Intro\""},
        cell_case{"NbspWithoutSemicolon", "a&nbspb&nbsp;c", "abc"},
        cell_case{"OtherEntitiesStay", "&lt;&gt;&#39;", "&lt;&gt;&#39;"},
        cell_case{"GreaterThanBetweenWords", "a > b", "a > b"},
        cell_case{"UnclosedTagDropsTheRest", "Smith < Jones", "Smith "},
        cell_case{"LessThanInsideTagRestarts", "a<b<i>c", "ac"},
        cell_case{"LineBreaksKept", "<td>M10\n(A)</td>", "M10\n(A)"},
        cell_case{"Empty", "", ""}),
    name_of);

class CleanCell : public testing::TestWithParam<cell_case> {};

TEST_P(CleanCell, DeletesMarkersAndRemarks) {
    std::string cell = GetParam().input;
    clean_cell(cell);
    EXPECT_EQ(cell, GetParam().expected);
}

// "pm" goes only after a digit, optionally with spaces between, and those spaces stay. "a.m." goes
// first, so in "6 a.m.pm" the "pm" then follows "6 " and goes too. A note runs from "(note" or
// "(Note" to the first ")"; an unclosed one stays unless it is one of the listed phrases. "(fall)"
// and "(winter)" in any case become one space. "&nbsp;" is deleted after the markers, so
// "&nb(p)sp;" vanishes whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanCell,
    testing::Values(
        cell_case{"Untouched", "MWF10", "MWF10"},
        cell_case{"PAndTMarkers", "L0101(p) T0101(t)", "L0101 T0101"},
        cell_case{"AmPm", "W6-9p.m., R10-11a.m.", "W6-9, R10-11"},
        cell_case{"PmAfterDigit", "T6-9pm", "T6-9"},
        cell_case{"PmAfterDigitAndSpaces", "T6-9  pm", "T6-9  "},
        cell_case{"PmInsideAWordStays", "Human Development", "Human Development"},
        cell_case{"PmAfterLetterStays", "Computer Games: pmt", "Computer Games: pmt"},
        cell_case{"PmAtStartStays", "pm", "pm"},
        cell_case{"PmCaseSensitive", "6PM", "6PM"},
        cell_case{"AmDotsBeforePmTest", "6 a.m.pm", "6 "},
        cell_case{"NoteSmallN", "M10 (note: room change) T2", "M10  T2"},
        cell_case{"NoteCapitalN", "M10 (Note X)(Note: y)", "M10 "},
        cell_case{"NoteUpToFirstParenthesis", "(note (a)) b", ") b"},
        cell_case{"NoteInCapitalsStays", "(NOTE: x)", "(NOTE: x)"},
        cell_case{"NoteSpansLines", "a(note\nb)c", "ac"},
        cell_case{"UnclosedNoteStays", "a (note: b", "a (note: b"},
        cell_case{"NoteWithoutText", "(note)", ""},
        cell_case{"NotNoteWord", "(nothing)", "(nothing)"},
        cell_case{"DayChange", "Note:daychangeMW10", "MW10"},
        cell_case{"TimeChangeOpenParenthesis", "(note: time change W3", " W3"},
        cell_case{"TimeChangeWithoutParenthesis", "note: time change W3", " W3"},
        cell_case{"SectionNumberCorrection", "L0101(noe: section number correction)", "L0101"},
        cell_case{"SectionAddedBothForms", "L0201(section added) L0301(section added", "L0201 L0301"},
        cell_case{"Screenings", "M6-9(film screening) T6-9(screening)", "M6-9 T6-9"},
        cell_case{"NewSectionAdded", "L0401(new section added)", "L0401"},
        cell_case{"NoteSectionAddedIsANote", "L0501(note: section added)", "L0501"},
        cell_case{"NoteSectionAddedUnclosed", "L0501(note: section added", "L0501"},
        cell_case{"FallAnyCase", "M10(fall)T10(FALL)", "M10 T10 "},
        cell_case{"WinterAnyCase", "R3(Winter)", "R3 "},
        cell_case{"FallReplacedBeforeWinter", "(fall)(winter)", "  "},
        cell_case{"Nbsp", "a&nbsp;b", "ab"},
        cell_case{"NbspFormedByDeletion", "&nb(p)sp;x", "x"},
        cell_case{"Empty", "", ""}),
    name_of);

} // namespace
