/*
 * Tests quoted_input, which makes arbitrary bytes fit to show inside a message. Well-formed
 * printable UTF-8 is kept unchanged. Line breaks and tabs become \n, \r and \t. Other control
 * bytes, DEL and the bytes of malformed sequences (a stray Latin-1 byte, a truncated, overlong or
 * surrogate sequence) become \xHH with upper-case hex. Long input is cut at a character boundary
 * within a byte limit, 80 by default, and followed by its full length in bytes.
 */
#include "vorel/core/quoted_input.hpp"

#include "vorel/core/error.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

using vorel::mediator::quoted_input;

// input is a std::string so that a case can hold a NUL byte, built with an explicit length.
struct quote_case {
    const char* name;
    std::string input;
    std::string shown;
};

void PrintTo(const quote_case& c, std::ostream* out) { *out << c.name; }

class QuotedInput : public testing::TestWithParam<quote_case> {};

TEST_P(QuotedInput, ShowsTextAndEscapesEverythingElse) { EXPECT_EQ(quoted_input(GetParam().input), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedInput,
    testing::Values(
        quote_case{"ordinary_word_unchanged", "CHM247H1F", "CHM247H1F"},
        quote_case{"empty", "", ""},
        quote_case{"nul_byte", std::string("AB\0CD", 5), "AB\\x00CD"},
        quote_case{"line_breaks_and_tab", "a\nb\r\tc", "a\\nb\\r\\tc"},
        quote_case{"terminal_escape", "\x1b[2Jx", "\\x1B[2Jx"},
        quote_case{"delete", "a\x7f", "a\\x7F"},
        quote_case{"utf8_letters_kept", "Caf\xc3\xa9 \xf0\x9f\x93\x85", "Caf\xc3\xa9 \xf0\x9f\x93\x85"},
        quote_case{"c1_control_escaped", "a\xc2\x9b" "2J", "a\\xC2\\x9B2J"},
        quote_case{"latin1_byte", "Caf\xe9", "Caf\\xE9"},
        quote_case{"truncated_sequence", "x\xe2\x82", "x\\xE2\\x82"},
        quote_case{"overlong_slash", "\xc0\xaf", "\\xC0\\xAF"},
        quote_case{"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuotedInputLength, LongInputIsCutAtACharacterAndNamesItsLength) {
    // 50,000,000 bytes are cut to the first 80, while exactly 80 bytes are left whole.
    EXPECT_EQ(quoted_input(std::string(50'000'000, 'x')), std::string(80, 'x') + "... (50000000 bytes)");
    EXPECT_EQ(quoted_input(std::string(80, 'x')), std::string(80, 'x'));
    // A two-byte letter that would straddle the limit is left out whole.
    EXPECT_EQ(quoted_input(std::string(79, 'x') + "\xc3\xa9"), std::string(79, 'x') + "... (81 bytes)");
    // The second argument sets the limit: 3 of the 6 bytes are kept.
    EXPECT_EQ(quoted_input("abcdef", 3), "abc... (6 bytes)");
}

TEST(QuotedInputLength, AQuotedNulKeepsTheRestOfTheErrorText) {
    const vorel::mediator::error_t error("Invalid code: " + quoted_input(std::string("A\0B", 3)), "why", "add");
    EXPECT_STREQ(error.what(), "Error: Invalid code: A\\x00B\nReason: why\nSource: add\n");
    // The escaped NUL leaves what() with no NUL inside, so reading it as a C string gives the
    // whole text.
    EXPECT_EQ(std::strlen(error.what()), std::string(error.what()).size());
}

} // namespace
