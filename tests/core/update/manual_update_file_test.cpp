/*
 * Tests reading and writing update1.dat, the list of files a manual update may install. The list
 * is a 32-bit count followed by that many entries, each a zero-terminated name, minimum and
 * maximum version as three 32-bit ints each, a one-byte binary flag and a 32-bit timestamp, all
 * little-endian. read_manual_update_list throws a parser error when the bytes run out before the
 * counted entries end, ignores bytes after them, and drops entries whose name is_plain_file_name
 * rejects. applies_to decides whether an entry fits a program version, and
 * encode_manual_update_list writes the same layout and refuses names the reader would drop.
 */
#include "kestrix/manual_update_file.hpp"

#include "bytes.hpp"
#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vm = vorel::mediator;
using kestrix::detail::is_plain_file_name;
using kestrix::detail::manual_update_file;
using kestrix::detail::read_manual_update_list;
using kestrix::detail::unbounded_version;
using kestrix::detail::version;
using kestrix::test::bytes;

namespace {

// Every short list fails the same way: a parser_error_t naming update1.dat, with detail "unknown"
// and source manual_update_file.
#define EXPECT_SHORT_LIST(body)                                                                          \
    EXPECT_ERROR_T(read_manual_update_list(body), vm::parser_error_t, "Unable to read update1.dat", "unknown", \
                   "manual_update_file")

TEST(ManualUpdateList, ReadsEveryFieldInFileOrder) {
    // A negative major version and a negative timestamp show that signed fields are read back as
    // written.
    const auto entries = read_manual_update_list(bytes()
                                                     .u32(2)
                                                     .entry("altwkexcept.txt", {0, 9, 0}, unbounded_version, 0, 1388750400)
                                                     .entry("logo.png", {-3, 2, 1}, {0, 9, 65}, 7, -5));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "altwkexcept.txt");
    EXPECT_EQ(entries[0].minimum, (version{0, 9, 0}));
    EXPECT_EQ(entries[0].maximum, unbounded_version);
    // A flag byte of 0 reads as false and 7 as true, so any nonzero byte counts as binary.
    EXPECT_FALSE(entries[0].binary);
    EXPECT_EQ(entries[0].timestamp, 1388750400);
    EXPECT_EQ(entries[1].name, "logo.png");
    EXPECT_EQ(entries[1].minimum, (version{-3, 2, 1}));
    EXPECT_EQ(entries[1].maximum, (version{0, 9, 65}));
    EXPECT_TRUE(entries[1].binary);
    EXPECT_EQ(entries[1].timestamp, -5);
}

TEST(ManualUpdateList, EmptyListAndIgnoredTail) {
    EXPECT_TRUE(read_manual_update_list(bytes().u32(0)).empty());
    // Text after the one counted entry is never read.
    const auto entries =
        read_manual_update_list(bytes().u32(1).entry("a.txt", {}, {}, 0, 1).text("bytes after the last entry"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.txt");
}

TEST(ManualUpdateList, ShortListIsAParserError) {
    const std::string whole = bytes().u32(1).entry("a.txt", {1, 2, 3}, {4, 5, 6}, 1, 7).str();
    // Every cut inside the single entry, from the count to the last timestamp byte.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_SHORT_LIST(std::string_view(whole).substr(0, size));
    }
    EXPECT_EQ(read_manual_update_list(whole).size(), 1u);
}

TEST(ManualUpdateList, NameRunningToTheEndIsNotTheErrorButTheMissingFieldsAre) {
    // The name ends with the input and has no zero byte; the failure comes from the versions, flag
    // and timestamp that should follow it.
    EXPECT_SHORT_LIST(bytes().u32(1).text("name-without-end"));
}

TEST(ManualUpdateList, CountLargerThanTheEntriesFailsWithoutReservingByIt) {
    // 4 billion entries announced, one present: a clear error, not an
    // allocation of hundreds of gigabytes.
    EXPECT_SHORT_LIST(bytes().u32(0xFFFFFFFFu).entry("a.txt", {}, {}, 0, 0));
}

TEST(ManualUpdateList, UnsafeNamesAreDroppedAndTheRestKept) {
    const std::string long_name(256, 'x');
    const std::string longest_name(255, 'y');
    // Only the 255-character name and sessions.txt are plain; the others are empty, climb to the
    // parent, are absolute, contain a slash, are "." or "..", contain "..", or run to 256
    // characters. They are dropped without failing the read, and the kept entries keep their order
    // and timestamps.
    const auto entries = read_manual_update_list(bytes()
                                                     .u32(10)
                                                     .entry("", {}, unbounded_version, 0, 1)
                                                     .entry("../sessions.txt", {}, unbounded_version, 0, 2)
                                                     .entry("/etc/passwd", {}, unbounded_version, 0, 3)
                                                     .entry("sub/dir.txt", {}, unbounded_version, 0, 4)
                                                     .entry("..", {}, unbounded_version, 0, 5)
                                                     .entry(".", {}, unbounded_version, 0, 6)
                                                     .entry("a..b", {}, unbounded_version, 0, 7)
                                                     .entry(long_name, {}, unbounded_version, 0, 8)
                                                     .entry(longest_name, {}, unbounded_version, 0, 9)
                                                     .entry("sessions.txt", {}, unbounded_version, 0, 10));
    // The count still says 10: dropped entries are parsed and skipped, so the reader stays aligned
    // for the entries after them.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, longest_name);
    EXPECT_EQ(entries[0].timestamp, 9);
    EXPECT_EQ(entries[1].name, "sessions.txt");
    EXPECT_EQ(entries[1].timestamp, 10);
}

TEST(ManualUpdateList, FixtureWithAnUnsafeName) {
    // A list of three whose middle entry points outside the data directory.
    const auto body = kestrix::test::temp_dir::read_file(std::string(KESTRIX_TEST_FIXTURES_DIR) +
                                                         "/update/update1_unsafe_name.dat");
    const auto entries = read_manual_update_list(body);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "altwkexcept.txt");
    EXPECT_EQ(entries[1].name, "sessions.txt");
}

// name labels the case; file_name is the input and plain the expected answer.
struct plain_name_case {
    const char* name;
    friend void PrintTo(const plain_name_case& c, std::ostream* out) { *out << c.name; }
    std::string file_name;
    bool plain;
};

class PlainFileName : public testing::TestWithParam<plain_name_case> {};

TEST_P(PlainFileName, Decides) { EXPECT_EQ(is_plain_file_name(GetParam().file_name), GetParam().plain); }

// A name is plain when it is non-empty, at most 255 bytes, without slash, NUL or "..", and not "."
// itself; a leading dot as in .hidden and a blank inside are allowed.
INSTANTIATE_TEST_SUITE_P(
    Names, PlainFileName,
    testing::Values(plain_name_case{"inventory", "courses_artsci.txt", true},
                    plain_name_case{"hidden_file", ".hidden", true}, plain_name_case{"blank_inside", "a b.txt", true},
                    plain_name_case{"empty", "", false}, plain_name_case{"dot", ".", false},
                    plain_name_case{"dot_dot", "..", false}, plain_name_case{"parent", "../x", false},
                    plain_name_case{"dots_inside", "x..y", false}, plain_name_case{"absolute", "/x", false},
                    plain_name_case{"subdirectory", "a/b", false}, plain_name_case{"trailing_slash", "a/", false},
                    plain_name_case{"nul", std::string("a\0b", 3), false},
                    plain_name_case{"longest", std::string(255, 'n'), true},
                    plain_name_case{"too_long", std::string(256, 'n'), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct applies_case {
    const char* name;
    friend void PrintTo(const applies_case& c, std::ostream* out) { *out << c.name; }
    version minimum;
    version maximum;
    version program;
    bool applies;
};

class ManualUpdateApplies : public testing::TestWithParam<applies_case> {};

TEST_P(ManualUpdateApplies, Decides) {
    manual_update_file entry;
    entry.minimum = GetParam().minimum;
    entry.maximum = GetParam().maximum;
    EXPECT_EQ(entry.applies_to(GetParam().program), GetParam().applies);
}

// Both bounds are inclusive. A maximum of {-1, -1, -1} leaves the range open upward, a minimum of
// {-1, -1, -1} matches nothing, and a minimum above the maximum matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ManualUpdateApplies,
    testing::Values(applies_case{"inside", {0, 9, 0}, {1, 0, 0}, {0, 9, 65}, true},
                    applies_case{"at_minimum", {0, 9, 65}, {1, 0, 0}, {0, 9, 65}, true},
                    applies_case{"at_maximum", {0, 0, 0}, {0, 9, 65}, {0, 9, 65}, true},
                    applies_case{"below_minimum", {0, 9, 66}, {1, 0, 0}, {0, 9, 65}, false},
                    applies_case{"above_maximum", {0, 0, 0}, {0, 9, 64}, {0, 9, 65}, false},
                    applies_case{"unbounded_maximum", {0, 1, 0}, {-1, -1, -1}, {99, 0, 0}, true},
                    applies_case{"unbounded_minimum_never", {-1, -1, -1}, {-1, -1, -1}, {0, 9, 65}, false},
                    applies_case{"empty_range", {1, 0, 0}, {0, 1, 0}, {0, 5, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// applies_to() with no argument checks a default version; that min = max = 0.9.65 matches means
// that default is 0.9.65, so 0.9.66 and up do not.
TEST(ManualUpdateApplies, DefaultsToThisProgram) {
    manual_update_file entry;
    entry.minimum = {0, 9, 65};
    entry.maximum = {0, 9, 65};
    EXPECT_TRUE(entry.applies_to());
    entry.minimum = {0, 9, 66};
    entry.maximum = unbounded_version;
    EXPECT_FALSE(entry.applies_to());
}

} // namespace

namespace {

// The encoded list must equal what bytes builds by hand, reading it back must give every field
// unchanged, and an empty list encodes as a zero count alone.
TEST(ManualUpdateListWriter, WritesTheLayoutTheReaderReadsBack) {
    const std::vector<manual_update_file> entries{
        {"sessions.txt", {0, 0, 0}, unbounded_version, false, 1700000000},
        {"logo.png", {0, 9, 60}, {1, 2, 3}, true, -5},
    };
    // The second entry's true flag must be written as the byte 1.
    const std::string encoded = kestrix::detail::encode_manual_update_list(entries);
    EXPECT_EQ(encoded, bytes()
                           .u32(2)
                           .entry("sessions.txt", {0, 0, 0}, unbounded_version, 0, 1700000000)
                           .entry("logo.png", {0, 9, 60}, {1, 2, 3}, 1, -5)
                           .str());
    const auto read = read_manual_update_list(encoded);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].name, entries[i].name);
        EXPECT_EQ(read[i].minimum, entries[i].minimum);
        EXPECT_EQ(read[i].maximum, entries[i].maximum);
        EXPECT_EQ(read[i].binary, entries[i].binary);
        EXPECT_EQ(read[i].timestamp, entries[i].timestamp);
    }
    EXPECT_EQ(kestrix::detail::encode_manual_update_list({}), bytes().u32(0).str());
}

TEST(ManualUpdateListWriter, RefusesANameEveryReaderWouldDrop) {
    // The same empty, parent and subdirectory names that reading drops make writing throw, with
    // the rejected name in the message.
    for (const char* name : {"../update.dat", "sub/file.txt", ""}) {
        SCOPED_TRACE(name);
        EXPECT_ERROR_T(kestrix::detail::encode_manual_update_list({{name, {0, 0, 0}, unbounded_version, false, 0}}),
                       vm::error_t, std::string("Not a plain file name: ") + name, "unknown", "manual_update_file");
    }
}

} // namespace
