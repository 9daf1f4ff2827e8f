/*
 * Exercises inventory_token_stream, a sequence of typed tokens (code, title, section, instructor,
 * timeslots). The adders normalise or refuse each word, and close_activity and back_out_session
 * drop unfinished sessions. read_session_header and read_section consume tokens from the front.
 * print and read_inventory_text convert between tokens and the word-per-column text form. The
 * tests fix the normalised text, the error messages and how many tokens remain after each step.
 */
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory_token_stream.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <sstream>
#include <string>
#include <vector>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;

// Renders each token as its kind's integer value, a colon and its text, so one vector comparison
// checks both; the kinds number code 0, title 1, section 2, instructor 3 and timeslots 4.
std::vector<std::string> texts(const inventory_token_stream& stream) {
    std::vector<std::string> result;
    for (const auto& [kind, text] : stream.tokens())
        result.push_back(std::to_string(static_cast<int>(kind)) + ":" + text);
    return result;
}

TEST(TokenStreamAdders, CodeGetsTheCampusDigitAndIsValidated) {
    inventory_token_stream stream;
    // A code without the campus digit gets a 1 inserted before the session letter, so CHM247HF
    // becomes CHM247H1F.
    stream.add_code("CHM247HF");
    // Surrounding spaces and tabs are trimmed before the code is checked.
    stream.add_code("  CHM247H1S \t");
    stream.add_code("CHM347HY"); // the adder accepts 0-5 where the file reader does not
    stream.add_code("CHM247Y5Y");
    EXPECT_EQ(texts(stream), (std::vector<std::string>{"0:CHM247H1F", "0:CHM247H1S", "0:CHM347H1Y",
                                                       "0:CHM247Y5Y"}));
    // Each refused code throws with the code quoted, "unknown" as location and "add" as function,
    // and adds nothing, which the count of four below confirms. The cases are a non-code, an empty
    // string, a missing session letter, 6 as the first digit of the number, campus digit 2 after
    // H, and lowercase.
    for (const std::string bad : {"XYZ", "", "CHM247H1", "CHM647HF", "CHM247H2F", "chm247h1f"})
        EXPECT_ERROR_T(stream.add_code(bad), vm::parser_error_t,
                       "Invalid activity/session code: " + bad, "unknown", "add");
    EXPECT_EQ(stream.tokens().size(), 4u);
}

TEST(TokenStreamAdders, TitlesAndInstructorsAreNormalised) {
    inventory_token_stream stream;
    // Runs of spaces and tabs collapse to one space, the ends are trimmed and underscores turn
    // into spaces; an all-blank title still adds a token, with empty text.
    stream.add_title("  Introductory   Organic\tChemistry ");
    stream.add_title("Organic_Chemistry_II");
    stream.add_title("   ");
    // The instructor gets the same treatment, including the CR LF run, so "Lee, \r\n B." ends as
    // "Lee, B.".
    stream.add_instructor(" Doe,_A./Lee, \r\n B. ");
    EXPECT_EQ(texts(stream), (std::vector<std::string>{"1:Introductory Organic Chemistry",
                                                       "1:Organic Chemistry II", "1:",
                                                       "3:Doe, A./Lee, B."}));
}

TEST(TokenStreamAdders, SectionCodesAreValidated) {
    inventory_token_stream stream;
    stream.add_section(" L0101 ");
    // After trimming, L0101 is accepted while L01 and LEC01 are refused and add no token.
    EXPECT_ERROR_T(stream.add_section("L01"), vm::parser_error_t, "Invalid section code: L01",
                   "unknown", "add");
    EXPECT_ERROR_T(stream.add_section("LEC01"), vm::parser_error_t, "Invalid section code: LEC01",
                   "unknown", "add");
    EXPECT_EQ(texts(stream), (std::vector<std::string>{"2:L0101"}));
}

TEST(TokenStreamAdders, TimeslotsLoseZeroMinutes) {
    inventory_token_stream stream;
    // Each ":00" is deleted, so M10:00-11:00 becomes M10-11 while a ":30" is kept.
    stream.add_timeslots("M10:00-11:00");
    stream.add_timeslots(" M10:00-11:30 ");
    // Deleting the ":00" inside ":000" leaves "T1:00", whose own ":00" then goes too, giving T1.
    stream.add_timeslots("T1:0:000"); // a second reading of the result changes nothing
    EXPECT_EQ(texts(stream), (std::vector<std::string>{"4:M10-11", "4:M10-11:30", "4:T1"}));
}

TEST(TokenStreamAdders, KindNames) {
    EXPECT_EQ(token_kind_name(token_kind::code), "activity/session code");
    EXPECT_EQ(token_kind_name(token_kind::title), "activity title");
    EXPECT_EQ(token_kind_name(token_kind::section), "section code");
    EXPECT_EQ(token_kind_name(token_kind::instructor), "instructor");
    EXPECT_EQ(token_kind_name(token_kind::timeslots), "timeslots string");
}

TEST(TokenStreamBackOut, DropsATrailingSessionWithoutSections) {
    inventory_token_stream stream;
    stream.add_code("CHM247H1F");
    stream.add_title("Chemistry");
    stream.add_section("L0101");
    stream.add_code("CHM248H1F");
    stream.add_title("Empty");
    // close_activity removes the trailing code and title because no section followed them, so five
    // tokens become three.
    stream.close_activity();
    EXPECT_EQ(stream.tokens().size(), 3u);
    stream.back_out_session(); // last token is a section: nothing to drop
    EXPECT_EQ(stream.tokens().size(), 3u);
    stream.add_title("Lonely title");
    stream.back_out_session(); // a title after a section, not after a code
    EXPECT_EQ(stream.tokens().size(), 4u);
    inventory_token_stream single;
    single.add_title("x");
    // A lone title with nothing before it is also kept.
    single.back_out_session();
    EXPECT_EQ(single.tokens().size(), 1u);
}

TEST(TokenStreamReading, HeaderTakesTheNextTokenAsTitle) {
    inventory_token_stream stream;
    stream.add_code("CHM247Y1Y");
    stream.add_section("L0101"); // taken as the title, whatever its kind
    stream.add_code("CHM247H1S");
    // The code and the token after it are consumed. The two Y letters of CHM247Y1Y give full_year
    // and full length, and the code keeps everything up to the campus digit.
    const auto header = stream.read_session_header();
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->code, "CHM247Y1");
    EXPECT_EQ(header->type, session_type::full_year);
    EXPECT_EQ(header->length, activity_length::full);
    EXPECT_EQ(header->title, "L0101");
    // A code with nothing after it is no header, and nothing is read past the end.
    EXPECT_FALSE(stream.read_session_header().has_value());
    // The unmatched code stays in the stream, so a failed read consumes nothing.
    EXPECT_EQ(stream.tokens().size(), 1u);
}

TEST(TokenStreamReading, NoHeaderWhenNotAtACode) {
    inventory_token_stream stream;
    // Both readers return an empty result rather than throw, on an empty stream or when the front
    // token is of another kind, here timeslots.
    EXPECT_FALSE(stream.read_session_header().has_value());
    stream.add_timeslots("M10");
    stream.add_code("CHM247H1F");
    stream.add_title("x");
    EXPECT_FALSE(stream.read_session_header().has_value());
    EXPECT_FALSE(stream.read_section().has_value());
}

// One row of the week table: the section code whose last digit is examined, whether the session
// code is on the exceptions list, and the expected first_week flag of the section's only timeslot.
struct week_case {
    const char* name;
    const char* section;
    bool listed_as_exception;
    bool first_week;
};

// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const week_case& c, std::ostream* os) { *os << c.name; }

class TokenStreamWeekFlag : public testing::TestWithParam<week_case> {};

TEST_P(TokenStreamWeekFlag, FromTheLastDigitAndTheExceptions) {
    const auto& c = GetParam();
    inventory_token_stream stream;
    // For listed sessions the last digit's meaning is swapped: 1 gives false and 2 gives true, the
    // reverse of unlisted codes, while 0, 3 and 5 give true either way.
    stream.set_exceptions({"CHM299H1Y", "CHM299H1S"});
    stream.add_code(c.listed_as_exception ? "CHM299H1Y" : "CHM299H1F");
    stream.add_title("Topics");
    stream.add_section(c.section);
    // A single timeslot marked (A), so at(0) below is the only one.
    stream.add_timeslots("F3-5(A)");
    ASSERT_TRUE(stream.read_session_header().has_value());
    const auto section = stream.read_section();
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(section->timeslots().at(0).first_week(), c.first_week);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, TokenStreamWeekFlag, testing::Values(
    week_case{"ends_in_1", "P0101", false, true},
    week_case{"ends_in_2", "P0102", false, false},
    week_case{"ends_in_other_digit", "P0103", false, true},
    week_case{"ends_in_0", "P0100", false, true},
    week_case{"exception_ends_in_1", "P0101", true, false},
    week_case{"exception_ends_in_2", "P0102", true, true},
    week_case{"exception_other_digit", "P0105", true, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(TokenStreamReading, SectionCollectsInstructorsAndTimeslots) {
    const engineering_faculty_logic rules;
    // With the engineering rules attached, display_codes turns T0203 into TUT02.
    inventory_token_stream stream(&rules);
    stream.add_section("T0203");
    // TBA and STAFF are not kept as instructors; the other names are normalised and held in a
    // sorted set.
    stream.add_instructor("Smith,_J./TBA/Lee,_B.");
    stream.add_timeslots("R3");
    stream.add_instructor("STAFF");
    stream.add_timeslots("M10:00-11:00");
    // M10:00-11:00 normalises to M10-11, so this duplicate leaves two timeslots, listed as "M10-11
    // R3" although R3 came first.
    stream.add_timeslots("M10-11");
    stream.add_section("T0301");
    const auto section = stream.read_section();
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(section->codes(), "T0203");
    EXPECT_EQ(section->display_codes(), "TUT02");
    EXPECT_EQ(section->instructors(), (std::set<std::string>{"Lee, B.", "Smith, J."}));
    EXPECT_EQ(section->timeslots_text(), "M10-11 R3");
    EXPECT_EQ(section->timeslots().size(), 2u);
    EXPECT_EQ(stream.tokens().size(), 1u); // stops at the next section code
}

TEST(TokenStreamReading, UnexpectedTokenInASection) {
    inventory_token_stream stream;
    stream.add_section("L0101");
    stream.add_timeslots("M10");
    // A title inside a section is refused, and the error names operator>> as its function.
    stream.add_title("stray");
    EXPECT_ERROR_T(stream.read_section(), vm::parser_error_t,
                   "Unexpected token type in meeting_section token list", "unknown", "operator>>");
}

TEST(TokenStreamReading, SectionWithoutTimeslots) {
    inventory_token_stream stream;
    stream.add_section("L0101");
    stream.add_instructor("Smith");
    // A section with an instructor but no timeslot is refused when it is read.
    EXPECT_ERROR_T(stream.read_section(), vm::parser_error_t,
                   "A meeting section must contain at least one timeslot!", "unknown", "operator>>");
}

TEST(TokenStreamPrint, IndentsFurtherSectionsUnderTheFirst) {
    inventory_token_stream stream;
    stream.add_code("CHM247H1F");
    stream.add_title("Introductory Organic  Chemistry");
    stream.add_section("L0101");
    stream.add_instructor("Smith, J.");
    stream.add_timeslots("MWF10");
    stream.add_section("T0101");
    stream.add_instructor("TBA");
    stream.add_timeslots("R3");
    stream.add_code("CHM247H1S");
    stream.add_title("");
    stream.add_section("L5101");
    stream.add_instructor("Doe, A./Lee, B.");
    stream.add_timeslots("F6-7(A) TR6-8");
    stream.add_section("L5201");
    stream.add_instructor("");
    stream.add_timeslots("M1");
    std::ostringstream out;
    // print writes one line per section. The first section shares its line with the code and
    // title, and later sections are indented to the column where the first one began. Spaces
    // inside a word become underscores, and an empty title or instructor prints as "_". For
    // CHM247H1S the prefix "CHM247H1S _ " is 12 characters, hence the 12 spaces before L5201.
    stream.print(out);
    EXPECT_EQ(out.str(), "CHM247H1F Introductory_Organic_Chemistry L0101 Smith,_J. MWF10\n"
                         "                                         T0101 TBA R3\n"
                         "CHM247H1S _ L5101 Doe,_A./Lee,_B. F6-7(A) TR6-8\n"
                         "            L5201 _ M1\n");
}

TEST(InventoryText, WordsBecomeTypedTokens) {
    inventory_token_stream stream;
    // Words are split on spaces, tabs and line ends and take their kind from their place: code,
    // title, then section, instructor and timeslots. Underscores become spaces in titles and
    // instructors. A word in timeslot position stays as written, so CHM347HF gets no campus digit
    // and no code kind. T0101 starts a new section while T2 stays a timeslot.
    read_inventory_text("CHM247HF Intro_Chem\n\tL0101 Smith,_J. MWF10 T2\r\n"
                        "  T0101 TBA_(Lecturer) CHM347HF",
                        stream);
    EXPECT_EQ(texts(stream),
              (std::vector<std::string>{"0:CHM247H1F", "1:Intro Chem", "2:L0101", "3:Smith, J.",
                                        "4:MWF10", "4:T2", "2:T0101", "3:TBA (Lecturer)",
                                        "4:CHM347HF"}));
}

TEST(InventoryText, MissingWordsAtTheEndAreEmpty) {
    inventory_token_stream stream;
    // When the text ends after a code or a section, the expected title or instructor is added with
    // empty text.
    read_inventory_text("CHM247H1F", stream);
    EXPECT_EQ(texts(stream), (std::vector<std::string>{"0:CHM247H1F", "1:"}));
    inventory_token_stream section;
    read_inventory_text("L0101   \n", section);
    EXPECT_EQ(texts(section), (std::vector<std::string>{"2:L0101", "3:"}));
    inventory_token_stream empty;
    // Text made only of whitespace adds no token.
    read_inventory_text(" \n\t ", empty);
    EXPECT_TRUE(empty.empty());
}

} // namespace
} // namespace kestrix::detail
