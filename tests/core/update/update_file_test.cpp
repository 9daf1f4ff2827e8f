/*
 * Tests the change record: two signed 64-bit little-endian times, last change then last check, 16
 * bytes in all. The bytes builder writes the expected layout, which is then both read back and
 * compared with encode_update_file. Reading uses the first 16 bytes and ignores the rest. Fewer
 * than 16 bytes throw parser_error_t naming update2.dat, and a failed stream read keeps the
 * record's old values.
 */
#include "kestrix/update_file.hpp"

#include "bytes.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace vm = vorel::mediator;
using kestrix::detail::calendar_date;
using kestrix::detail::read_update_file;
using kestrix::detail::UpdateFile;
using kestrix::test::bytes;

namespace {

TEST(UpdateFile, ReadsBothTimesAsLittleEndian) {
    // 2014-01-03 12:00 UTC and 2014-01-05 00:00 UTC.
    const auto record = read_update_file(bytes().i64(1388750400).i64(1388880000));
    EXPECT_EQ(record.last_change, 1388750400);
    EXPECT_EQ(record.last_check, 1388880000);
    EXPECT_EQ(record.last_change_date(), calendar_date(2014, 1, 3));
    EXPECT_EQ(record.last_check_date(), calendar_date(2014, 1, 5));
}

TEST(UpdateFile, ReadsAllEightBytesOfEachTime) {
    // After 2038 the high bytes matter; a negative time too.
    const auto record = read_update_file(bytes().i64(4102444800).i64(-86400));
    // 4102444800 needs more than 32 bits, and -86400 needs the sign bit of the top byte, so both
    // show that all eight bytes are read.
    EXPECT_EQ(record.last_change, 4102444800);
    EXPECT_EQ(record.last_check, -86400);
    EXPECT_EQ(record.last_change_date(), calendar_date(2100, 1, 1));
    EXPECT_EQ(record.last_check_date(), calendar_date(1969, 12, 31));
    const auto extremes = read_update_file(
        bytes().i64(std::numeric_limits<std::int64_t>::max()).i64(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(extremes.last_change, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(extremes.last_check, std::numeric_limits<std::int64_t>::min());
    // The largest 64-bit time turns into calendar_date::latest rather than an out-of-range day.
    EXPECT_EQ(extremes.last_change_date(), calendar_date::latest);
}

TEST(UpdateFile, IgnoresBytesAfterTheSixteenth) {
    const auto record = read_update_file(bytes().i64(1).i64(2).text("trailing garbage"));
    EXPECT_EQ(record.last_change, 1);
    EXPECT_EQ(record.last_check, 2);
}

TEST(UpdateFile, ShortRecordIsAParserError) {
    // Lengths 0, 1, 8 and 15 cover empty input, a lone byte, exactly one time and one byte short
    // of a full record.
    for (const std::size_t size : {0u, 1u, 8u, 15u}) {
        SCOPED_TRACE(size);
        // Cuts a valid 16-byte record down to size bytes.
        const std::string body = bytes().i64(1).i64(2).str().substr(0, size);
        EXPECT_ERROR_T(read_update_file(body), vm::parser_error_t, "Unable to read update2.dat", "unknown",
                       "UpdateFile");
    }
}

TEST(UpdateFile, ReadsFromAStream) {
    // The stream holds 16 valid bytes followed by extra text, and read still yields the two times.
    std::istringstream in(bytes().i64(1388750400).i64(1388880000).text("more").str());
    UpdateFile record;
    record.read(in);
    EXPECT_EQ(record.last_change, 1388750400);
    EXPECT_EQ(record.last_check, 1388880000);
}

TEST(UpdateFile, ShortStreamLeavesTheRecordUnchanged) {
    std::istringstream in(bytes().i64(99).str());
    // The stream holds only 8 bytes; the record keeps 5 and 6, so a failed read assigns neither
    // time.
    UpdateFile record{5, 6};
    EXPECT_ERROR_T(record.read(in), vm::parser_error_t, "Unable to read update2.dat", "unknown", "UpdateFile");
    EXPECT_EQ(record.last_change, 5);
    EXPECT_EQ(record.last_check, 6);
}

} // namespace

namespace {

TEST(UpdateFile, EncodesBothTimesAsEightLittleEndianBytesThatReadBack) {
    // The pairs include the 64-bit minimum, whose encoding sets the top bit of the last byte.
    for (const auto& [change, check] : {std::pair<std::int64_t, std::int64_t>{1388750400, 1388880000},
                                        {4102444800, -86400},
                                        {0, std::numeric_limits<std::int64_t>::min()}}) {
        SCOPED_TRACE(change);
        const UpdateFile record{change, check};
        const std::string encoded = kestrix::detail::encode_update_file(record);
        EXPECT_EQ(encoded, bytes().i64(change).i64(check).str());
        const auto read = read_update_file(encoded);
        EXPECT_EQ(read.last_change, change);
        EXPECT_EQ(read.last_check, check);
    }
}

} // namespace
