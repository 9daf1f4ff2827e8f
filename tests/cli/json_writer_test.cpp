// The JSON writer of kestrix-cli: string escaping, the document's layout,
// and refusal of anything that would not be one valid document.
#include "json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using kestrix::cli::json_quote;
using kestrix::cli::json_writer;

// One input string and its expected quoted form. name labels the generated test and its failure
// output.
struct quote_case {
    const char* name;
    std::string text;
    std::string quoted;
};

// googletest finds this overload by argument lookup and uses it to print a parameter. Printing
// only the name keeps raw control and invalid bytes out of the test log.
void PrintTo(const quote_case& c, std::ostream* out) { *out << c.name; }

class JsonQuote : public testing::TestWithParam<quote_case> {};

TEST_P(JsonQuote, EscapesWhatJsonRequiresAndKeepsValidUtf8) {
    EXPECT_EQ(json_quote(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonQuote,
    testing::Values(quote_case{"plain", "Fall Term", "\"Fall Term\""},
                    quote_case{"empty", "", "\"\""},
                    quote_case{"quote_and_backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                    quote_case{"named_controls", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
                    quote_case{"other_controls", std::string("\x01\x1f\x00z", 4), "\"\\u0001\\u001f\\u0000z\""},
                    quote_case{"delete_and_slash_kept", "\x7f/", "\"\x7f/\""},
                    quote_case{"two_byte_utf8", "Caf\xc3\xa9", "\"Caf\xc3\xa9\""},
                    quote_case{"four_byte_utf8", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
                    quote_case{"latin1_byte", "Caf\xe9!", "\"Caf\\ufffd!\""},
                    quote_case{"truncated_sequence_at_end", "ab\xc3", "\"ab\\ufffd\""},
                    quote_case{"lone_continuation", "\x80x", "\"\\ufffdx\""},
                    quote_case{"overlong_slash", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
                    quote_case{"surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
                    quote_case{"above_unicode", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""}),
    [](const testing::TestParamInfo<quote_case>& info) { return std::string(info.param.name); });

// Expects two-space indentation per level, one member or element per line, a comma at the end of
// every line but the last in a container, a colon and space after each key, empty containers
// written closed on one line as [] and {}, and a newline after the closing brace of the root.
TEST(JsonWriter, WritesNestedDocumentIndented) {
    std::ostringstream out;
    json_writer json(out);
    json.begin_object()
        .member("name", "Summer 2026")
        .member("default", false)
        .member("count", 3u)
        .key("terms")
        .begin_array()
        .value("F")
        .value("S")
        .end_array()
        .key("none")
        .begin_array()
        .end_array()
        .key("empty")
        .begin_object()
        .end_object()
        .key("nothing")
        .null()
        .end_object();
    // complete() turns true only after the root container has been closed.
    EXPECT_TRUE(json.complete());
    EXPECT_EQ(out.str(), "{\n"
                         "  \"name\": \"Summer 2026\",\n"
                         "  \"default\": false,\n"
                         "  \"count\": 3,\n"
                         "  \"terms\": [\n"
                         "    \"F\",\n"
                         "    \"S\"\n"
                         "  ],\n"
                         "  \"none\": [],\n"
                         "  \"empty\": {},\n"
                         "  \"nothing\": null\n"
                         "}\n");
}

// Integers must keep every digit at both 64-bit extremes, so they cannot pass through double.
// 0.125 prints exactly and 1.5e300 in exponent form. NaN and infinity have no JSON spelling, so
// each comes out as null.
TEST(JsonWriter, WritesNumbersExactly) {
    std::ostringstream out;
    json_writer json(out);
    json.begin_array()
        .value(std::numeric_limits<std::int64_t>::min())
        .value(std::numeric_limits<std::uint64_t>::max())
        .value(0.125)
        .value(1.5e300)
        .value(std::nan(""))
        .value(-std::numeric_limits<double>::infinity())
        .end_array();
    EXPECT_EQ(out.str(), "[\n  -9223372036854775808,\n  18446744073709551615,\n  0.125,\n  1.5e+300,\n  null,\n  null\n]\n");
}

// Each misuse throws std::logic_error. Valid calls made after a refused one still work: key("a")
// follows the failed value(1) and end_array(), and value(true).end_object() follows the failed
// key("b") and end_object().
TEST(JsonWriter, RefusesWhatWouldNotBeOneValidDocument) {
    // Both writers share one stream. Only the exceptions and complete() are checked, never the
    // text.
    std::ostringstream out;
    {
        json_writer json(out);
        json.begin_object();
        EXPECT_THROW(json.value(1), std::logic_error);    // a member without a key
        EXPECT_THROW(json.end_array(), std::logic_error); // the wrong container
        json.key("a");
        EXPECT_THROW(json.key("b"), std::logic_error);        // two keys in a row
        EXPECT_THROW(json.end_object(), std::logic_error);    // a key without its value
        json.value(true).end_object();
        // Once the root is closed, any further value would start a second document.
        EXPECT_THROW(json.value(2), std::logic_error); // a second document
    }
    {
        json_writer json(out);
        EXPECT_THROW(json.key("a"), std::logic_error); // a key outside an object
        json.begin_array();
        EXPECT_THROW(json.key("a"), std::logic_error); // a key inside an array
        EXPECT_THROW(json.end_object(), std::logic_error);
        // An array that is still open leaves the document incomplete.
        EXPECT_FALSE(json.complete());
    }
}

} // namespace
