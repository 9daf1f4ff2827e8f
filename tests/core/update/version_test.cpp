/*
 * Tests how version reads text, writes it and orders versions. Valid text is three signed 32-bit
 * decimal parts joined by dots, with an optional sign and leading zeros, and blanks or one final
 * line break around the whole text. Any other text throws vm::error_t whose message quotes the
 * text with control bytes escaped. Versions compare part by part, major first, except that the all
 * -1 unbounded version ranks above every other version and compares as less than itself.
 * current_version must match program_version_text.
 */
#include "kestrix/program_info.hpp"
#include "kestrix/version.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <optional>

#include <ostream>
#include <sstream>
#include <string>

namespace vm = vorel::mediator;
using kestrix::detail::current_version;
using kestrix::detail::unbounded_version;
using kestrix::detail::version;

namespace {

struct valid_text_case {
    const char* name;
    // A friend found by argument-dependent lookup, so gtest prints the case name for a failing
    // parameter.
    friend void PrintTo(const valid_text_case& c, std::ostream* out) { *out << c.name; }
    std::string text;
    version expected;
};

class VersionValidText : public testing::TestWithParam<valid_text_case> {};

TEST_P(VersionValidText, Reads) {
    const version v(GetParam().text);
    EXPECT_EQ(v, GetParam().expected) << kestrix::detail::to_string(v);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionValidText,
    testing::Values(valid_text_case{"plain", "0.9.65", {0, 9, 65}},
                    valid_text_case{"unbounded", "-1.-1.-1", {-1, -1, -1}},
                    valid_text_case{"explicit_plus", "+1.+2.+3", {1, 2, 3}},
                    valid_text_case{"leading_zeros", "01.002.0003", {1, 2, 3}},
                    valid_text_case{"int32_extremes", "2147483647.-2147483648.0", {2147483647, -2147483647 - 1, 0}},
                    valid_text_case{"final_line_feed", "0.9.65\n", {0, 9, 65}},
                    valid_text_case{"final_crlf", "0.9.65\r\n", {0, 9, 65}},
                    valid_text_case{"blanks_around", " \t1.2.3 \n", {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

struct invalid_text_case {
    const char* name;
    friend void PrintTo(const invalid_text_case& c, std::ostream* out) { *out << c.name; }
    std::string text;
    /// The text as the message shows it, when that differs: control bytes
    /// escaped.
    std::optional<std::string> shown = std::nullopt;
};

class VersionInvalidText : public testing::TestWithParam<invalid_text_case> {};

TEST_P(VersionInvalidText, IsAnErrorNamingTheText) {
    const std::string& text = GetParam().text;
    // Cases without a shown form expect the text quoted as is.
    EXPECT_ERROR_T(version{text}, vm::error_t, "Invalid version string: " + GetParam().shown.value_or(text), "unknown",
                   "version");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionInvalidText,
    testing::Values(invalid_text_case{"empty", ""}, invalid_text_case{"only_blanks", "  \n", "  \\n"},
                    invalid_text_case{"two_parts", "1.2"}, invalid_text_case{"four_parts", "1.2.3.4"},
                    invalid_text_case{"empty_middle", "1..3"}, invalid_text_case{"empty_first", ".2.3"},
                    invalid_text_case{"empty_last", "1.2."}, invalid_text_case{"only_dots", ".."},
                    invalid_text_case{"blank_inside", "1. 2.3"}, invalid_text_case{"blank_before_dot", "1 .2.3"},
                    invalid_text_case{"inner_line_break", "1.2\n.3", "1.2\\n.3"}, invalid_text_case{"sign_alone", "+.1.2"},
                    invalid_text_case{"plus", "+"}, invalid_text_case{"double_sign", "1.--2.3"},
                    invalid_text_case{"plus_minus", "1.+-2.3"}, invalid_text_case{"letters", "1.2.3a"},
                    invalid_text_case{"hex", "0x1.2.3"}, invalid_text_case{"decimal_point_comma", "1,2.3.4"},
                    invalid_text_case{"overflow", "2147483648.0.0"},
                    invalid_text_case{"negative_overflow", "0.-2147483649.0"},
                    invalid_text_case{"huge", "99999999999999999999.0.0"},
                    invalid_text_case{"nul_inside", std::string("1.2\0.3", 6), "1.2\\x00.3"},
                    invalid_text_case{"html_page", "<html><body>Not found</body></html>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionText, WritesDecimalPartsJoinedByDots) {
    EXPECT_EQ(kestrix::detail::to_string(version{0, 9, 65}), "0.9.65");
    EXPECT_EQ(kestrix::detail::to_string(unbounded_version), "-1.-1.-1");
    std::ostringstream out;
    // std::hex on the stream has no effect: the parts are still written in decimal, so 255 stays
    // 255.
    out << std::hex << version{10, 11, 255};
    EXPECT_EQ(out.str(), "10.11.255");
}

TEST(VersionText, ReadsWhatItWrites) {
    for (const version v : {version{0, 0, 0}, version{0, 9, 65}, unbounded_version,
                            version{2147483647, -2147483647 - 1, 7}})
        EXPECT_EQ(version(kestrix::detail::to_string(v)), v);
}

TEST(CurrentVersion, IsTheProjectVersion) {
    EXPECT_EQ(current_version, (version{0, 9, 65}));
    EXPECT_EQ(kestrix::detail::to_string(current_version), kestrix::detail::program_version_text());
}

struct order_case {
    const char* name;
    friend void PrintTo(const order_case& c, std::ostream* out) { *out << c.name; }
    version a;
    version b;
    bool a_less_than_b;
};

class VersionOrder : public testing::TestWithParam<order_case> {};

TEST_P(VersionOrder, Compares) {
    EXPECT_EQ(GetParam().a < GetParam().b, GetParam().a_less_than_b);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, VersionOrder,
    testing::Values(order_case{"equal", {0, 9, 65}, {0, 9, 65}, false},
                    order_case{"patch", {0, 9, 64}, {0, 9, 65}, true},
                    order_case{"patch_reverse", {0, 9, 65}, {0, 9, 64}, false},
                    order_case{"minor_beats_patch", {0, 8, 99}, {0, 9, 0}, true},
                    order_case{"major_beats_minor", {0, 99, 99}, {1, 0, 0}, true},
                    order_case{"major_reverse", {1, 0, 0}, {0, 99, 99}, false},
                    order_case{"negative_parts", {-2, 0, 0}, {0, 0, 0}, true},
                    order_case{"below_unbounded", {2147483647, 2147483647, 2147483647}, {-1, -1, -1}, true},
                    order_case{"unbounded_below_itself", {-1, -1, -1}, {-1, -1, -1}, true},
                    order_case{"unbounded_below_nothing", {-1, -1, -1}, {0, 0, 0}, false},
                    order_case{"partly_minus_one_is_plain", {-1, -1, 0}, {0, 0, 0}, true},
                    order_case{"partly_minus_one_not_unbounded", {5, 0, 0}, {-1, -1, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
