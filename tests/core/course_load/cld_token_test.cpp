/*
 * Tests split_cld_token, which splits one course-load token into an activity key and the session
 * letters after it, or returns nothing when the whole token does not match. A key is a course code
 * with or without a campus digit, a split key of code, underscore and letter, or a seminar key
 * that adds an underscore and section codes joined by "/". The letters are mapped back through
 * session_letter for comparison, so only F, S and Y can appear.
 */
#include "course_load/cld_parser.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace kestrix::detail;

namespace {

// An empty key means the token must be rejected. letters is the expected run of session letters
// and may be empty.
struct token_case {
    const char* name;
    std::string token;
    std::optional<std::string> key; ///< nothing: the token does not match
    std::string letters = "";
};

// Prints only the case name, keeping odd characters such as a carriage return out of the log.
void PrintTo(const token_case& c, std::ostream* out) { *out << c.name; }

class CldToken : public testing::TestWithParam<token_case> {};

} // namespace

TEST_P(CldToken, SplitsIntoKeyAndLetters) {
    const auto& c = GetParam();
    const auto split = split_cld_token(c.token);
    if (!c.key) {
        // googletest builds the message only when the expectation fails, which is exactly when
        // split has a value, so the dereference is reached only then.
        EXPECT_FALSE(split.has_value()) << split->key;
        return;
    }
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->key, *c.key);
    std::string letters;
    for (const auto type : split->sessions)
        letters += session_letter(type);
    EXPECT_EQ(letters, c.letters);
}

// In "CHM247H1_FF" the first F belongs to the split key and only the second is a session letter.
// Seminar keys keep every slash-joined section code. Rejected are tokens with a dangling
// underscore or slash, letters right after a slash, short or wrong-letter section codes,
// lowercase, spaces, a trailing carriage return, and a code with only two digits.
INSTANTIATE_TEST_SUITE_P(
    Tokens, CldToken,
    testing::Values(
        token_case{"CodeAlone", "CHM247H1", "CHM247H1"},
        token_case{"CodeWithTwoLetters", "MAT137Y1YY", "MAT137Y1", "YY"},
        token_case{"SplitCourse", "CHM247H1_FF", "CHM247H1_F", "F"},
        token_case{"SplitCourseWithoutLetters", "ENG140H1_S", "ENG140H1_S"},
        token_case{"Seminar", "CHM299H1_F_L0101FS", "CHM299H1_F_L0101", "FS"},
        token_case{"SeminarWithMergedFirstSection", "CHM299H1_F_L0101/L0201F", "CHM299H1_F_L0101/L0201", "F"},
        token_case{"SeminarWithThreeMergedSections", "CHM299H1_S_L0101/L0201/T0301SSF",
                   "CHM299H1_S_L0101/L0201/T0301", "SSF"},
        token_case{"CodeWithoutCampusDigit", "CHM247HFS", "CHM247H", "FS"},
        token_case{"Empty", "", std::nullopt},
        token_case{"LowerCase", "chm247h1F", std::nullopt},
        token_case{"OtherLetter", "CHM247H1X", std::nullopt},
        token_case{"LoneUnderscore", "CHM247H1_", std::nullopt},
        token_case{"UnderscoreAndOtherLetter", "CHM247H1_X", std::nullopt},
        token_case{"UnderscoreAfterSessionLetter", "CHM247H1_F_", std::nullopt},
        token_case{"ShortSectionCode", "CHM299H1_F_L010", std::nullopt},
        token_case{"SectionCodeOfOtherLetter", "CHM299H1_F_X0101", std::nullopt},
        token_case{"SlashWithoutSection", "CHM299H1_F_L0101/", std::nullopt},
        token_case{"SlashBeforeLetters", "CHM299H1_F_L0101/F", std::nullopt},
        token_case{"TrailingCarriageReturn", "CHM247H1F\r", std::nullopt},
        token_case{"InnerSpace", "CHM247H1 F", std::nullopt},
        token_case{"NotACode", "CHM24H1F", std::nullopt}),
    [](const testing::TestParamInfo<token_case>& info) { return std::string(info.param.name); });
