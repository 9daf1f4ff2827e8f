/*
 * Checks the code predicates and the session and meeting type tables. Each predicate must match
 * the whole text. Activity codes are three uppercase letters, three digits, then H or Y, and then
 * either a campus digit, where 0, 1, 3 and 5 are seen accepted and 2 refused, with a first digit
 * of 0–5, or no campus digit, with a first digit of only 1 or 2. A session code is an activity
 * code plus F, S or Y. A section code is L, T or P followed by exactly four digits. The letter and
 * name lookups are checked in both directions, along with their two different failure paths.
 */
#include "activity/codes.hpp"
#include "activity/meeting_type.hpp"
#include "kestrix/session_type.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>
#include <string>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;

// Expected results of the three predicates for one text. No row expects more than one to be true.
struct code_case {
    const char* text;
    bool activity;
    bool session;
    bool section;
};

// Prints only the text, so a failing parameter is named readably.
void PrintTo(const code_case& c, std::ostream* os) { *os << c.text; }

class CodePatterns : public testing::TestWithParam<code_case> {};

// All three predicates are applied to every text, so each row also proves that the other two
// reject it.
TEST_P(CodePatterns, MatchWholeText) {
    const auto& c = GetParam();
    EXPECT_EQ(is_activity_code(c.text), c.activity);
    EXPECT_EQ(is_session_code(c.text), c.session);
    EXPECT_EQ(is_section_code(c.text), c.section);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, CodePatterns, testing::Values(
    code_case{"CHM247H1", true, false, false},    // form A
    code_case{"CHM247Y5", true, false, false},    // form A, full year, campus 5
    code_case{"ABC099H0", true, false, false},    // form A allows 0 as first digit
    code_case{"ABC599H3", true, false, false},
    code_case{"ABC699H1", false, false, false},   // first digit above 5
    code_case{"CHM247H2", false, false, false},   // campus digit 2 does not exist
    code_case{"CHM247H", true, false, false},     // form B
    code_case{"CHM147Y", true, false, false},
    code_case{"CHM347H", false, false, false},    // form B allows only 1 and 2
    code_case{"CHM247X1", false, false, false},
    code_case{"chm247H1", false, false, false},
    code_case{"CHM247H1F", false, true, false},
    code_case{"CHM247H1S", false, true, false},
    code_case{"CHM247Y1Y", false, true, false},
    code_case{"CHM247HF", false, true, false},    // form B session code
    code_case{"CHM347HF", false, false, false},
    code_case{"CHM247H1X", false, false, false},
    code_case{"CHM247H1FF", false, false, false},
    code_case{"L0101", false, false, true},
    code_case{"T9999", false, false, true},
    code_case{"P0000", false, false, true},
    code_case{"X0101", false, false, false},
    code_case{"L010", false, false, false},
    code_case{"L01011", false, false, false},
    code_case{"L01a1", false, false, false},
    code_case{"", false, false, false}));
// clang-format on

TEST(CodePatterns, WithoutCampusDigitAcceptsZeroToFive) {
    // This predicate allows 0–5 as the first digit, which is wider than the 1–2 of the campus-less
    // form accepted by is_activity_code, and it refuses a code that has a campus digit.
    EXPECT_TRUE(is_activity_code_without_campus("CHM347H"));
    EXPECT_TRUE(is_activity_code_without_campus("CHM047Y"));
    EXPECT_FALSE(is_activity_code_without_campus("CHM647H"));
    EXPECT_FALSE(is_activity_code_without_campus("CHM247H1"));
    // The placeholder must itself pass is_activity_code, so it can stand wherever a real code is
    // checked.
    EXPECT_EQ(placeholder_activity_code, "AAA000H1");
    EXPECT_TRUE(is_activity_code(placeholder_activity_code));
}

TEST(SessionTypes, LettersLengthsAndNames) {
    EXPECT_EQ(session_letter(session_type::fall), 'F');
    EXPECT_EQ(session_letter(session_type::spring), 'S');
    EXPECT_EQ(session_letter(session_type::full_year), 'Y');
    EXPECT_EQ(session_type_from_letter('F'), session_type::fall);
    EXPECT_EQ(session_type_from_letter('S'), session_type::spring);
    EXPECT_EQ(session_type_from_letter('Y'), session_type::full_year);
    // This pins the enumerator's value, so reordering session_type fails here.
    EXPECT_EQ(static_cast<int>(session_type::spring), 1);
    EXPECT_EQ(length_of(session_type::full_year), activity_length::full);
    EXPECT_EQ(length_of(session_type::fall), activity_length::half);
    EXPECT_EQ(length_of(session_type::spring), activity_length::half);
    EXPECT_EQ(length_name(activity_length::full), "Full");
    EXPECT_EQ(length_name(activity_length::half), "Half");
    // An unknown letter fails inside must_find with vm::error_t rather than a parser error.
    EXPECT_ERROR_T(session_type_from_letter('X'), vm::error_t, "Invalid session code", "unknown",
                   "must_find");
}

// meeting_type_from_letter reports an unknown letter through must_find. meeting_type_from_name
// instead lets the bimap's std::out_of_range escape, with the bimap's own message.
TEST(MeetingTypes, LettersAndNames) {
    EXPECT_EQ(meeting_type_from_letter('L'), meeting_type::lecture);
    EXPECT_EQ(meeting_type_from_letter('T'), meeting_type::tutorial);
    EXPECT_EQ(meeting_type_from_letter('P'), meeting_type::practical);
    EXPECT_EQ(meeting_letter(meeting_type::practical), 'P');
    EXPECT_EQ(meeting_type_name(meeting_type::lecture), "LEC");
    EXPECT_EQ(meeting_type_name(meeting_type::tutorial), "TUT");
    EXPECT_EQ(meeting_type_name(meeting_type::practical), "PRA");
    EXPECT_EQ(meeting_type_from_name("TUT"), meeting_type::tutorial);
    EXPECT_ERROR_T(meeting_type_from_letter('X'), vm::error_t, "Invalid meeting type", "unknown",
                   "must_find");
    try {
        meeting_type_from_name("SEM");
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "bimap<>: invalid key");
    }
}

} // namespace
} // namespace kestrix::detail
