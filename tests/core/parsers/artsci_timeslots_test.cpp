/*
 * Tests the two splitters that break a timetable time cell into timeslot strings:
 * artsci_timeslot_pieces for course tables and seminar_timeslot_pieces for seminar tables, each
 * driven by a table of named cases.
 */
#include "parsers/artsci_timeslots.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using kestrix::detail::artsci_timeslot_pieces;
using kestrix::detail::seminar_timeslot_pieces;

namespace {

struct pieces_case {
    const char* name;
    std::string cell;
    std::vector<std::string> expected;
};

void PrintTo(const pieces_case& c, std::ostream* out) {
    *out << c.name;
}

// Uses each case's name as the suffix of the generated test name.
std::string name_of(const testing::TestParamInfo<pieces_case>& info) {
    return info.param.name;
}

class ArtsciTimeslotPieces : public testing::TestWithParam<pieces_case> {};

TEST_P(ArtsciTimeslotPieces, SplitsTheTimeCell) {
    // Spaces are deleted, and commas, line breaks and tabs separate pieces. An (A) after a line
    // break or a space joins the piece before it, but after a comma it stands alone. Empty or
    // separator-only cells give no pieces.
    EXPECT_EQ(artsci_timeslot_pieces(GetParam().cell), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtsciTimeslotPieces,
    testing::Values(
        pieces_case{"One", "MWF10", {"MWF10"}},
        pieces_case{"SpacesDeleted", "M W F 10 - 11", {"MWF10-11"}},
        pieces_case{"Commas", "MWF10, T2-4,R3", {"MWF10", "T2-4", "R3"}},
        pieces_case{"LineBreaks", "MWF10\nT2\r\nR3", {"MWF10", "T2", "R3"}},
        pieces_case{"AlternateMarkOnItsOwnLine", "T2-4\n(A)", {"T2-4(A)"}},
        pieces_case{"AlternateMarkAfterCrLf", "T2-4 \r\n(A),\nW3", {"T2-4(A)", "W3"}},
        pieces_case{"AlternateMarkAfterSpaceJoins", "T2-4 (A)", {"T2-4(A)"}},
        pieces_case{"AlternateMarkAfterCommaStaysApart", "T2-4,\n(A)", {"T2-4", "(A)"}},
        pieces_case{"TabsSeparate", "W6-10\tR6-9", {"W6-10", "R6-9"}},
        pieces_case{"Empty", "", {}},
        pieces_case{"OnlySeparators", " ,\n\r", {}}),
    name_of);

class SeminarTimeslotPieces : public testing::TestWithParam<pieces_case> {};

TEST_P(SeminarTimeslotPieces, HoldsBackOneCharacterPieces) {
    // Pieces are split on whitespace, and a one-character piece is held and prefixed to the next
    // piece. A later one-character piece replaces the held one (M T 10 gives T10). A one-digit
    // piece after a held day completes it (M 3 gives M3). A hold is used once (M 10 11 gives M10
    // and 11), and one left at the end is dropped.
    EXPECT_EQ(seminar_timeslot_pieces(GetParam().cell), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeminarTimeslotPieces,
    testing::Values(
        pieces_case{"Whole", "MW10-12", {"MW10-12"}},
        pieces_case{"OneLetterDayJoinsItsTime", "M 10-12", {"M10-12"}},
        pieces_case{"LongerDayGroupStaysApart", "MW 10-12", {"MW", "10-12"}},
        pieces_case{"SeveralMeetings", "M 10-12\nT\t12\tR2", {"M10-12", "T12", "R2"}},
        pieces_case{"LaterOneCharacterReplaces", "M T 10", {"T10"}},
        pieces_case{"OneDigitTimeCompletesADay", "M 3 T 4-6", {"M3", "T4-6"}},
        pieces_case{"OneDigitAfterNonDayIsHeld", "x 3 10", {"310"}},
        pieces_case{"OneDigitWithoutDayIsHeld", "3 W10", {"3W10"}},
        pieces_case{"HeldBackAtTheEndIsDropped", "W3 F", {"W3"}},
        pieces_case{"HeldOnlyOnce", "M 10 11", {"M10", "11"}},
        pieces_case{"Empty", "  ", {}}),
    name_of);

} // namespace
