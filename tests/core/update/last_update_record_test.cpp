/*
 * Tests update.dat, which stores the date of the last update as the nine int fields of a struct
 * tm, each four bytes little-endian, 36 bytes in all. Encoding fills the date fields, weekday and
 * day of year, with zero time and a daylight flag of -1; decoding reads only day, month and year
 * and gives a result that tests false for a short record or a date that is out of range or does
 * not exist. read_last_update_date and write_last_update_date apply this to the file in a
 * directory; a write leaves no temporary file and throws when the target cannot be written.
 */
#include "kestrix/last_update_record.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vm = vorel::mediator;
using kestrix::detail::calendar_date;
using kestrix::detail::decode_last_update_record;
using kestrix::detail::encode_last_update_record;
using kestrix::detail::read_last_update_date;
using kestrix::detail::write_last_update_date;

namespace {

// Nine 32-bit little-endian fields of a struct tm.
std::string tm_record(int sec, int min, int hour, int mday, int mon, int year, int wday, int yday, int isdst) {
    // Each field is cast to unsigned so -1 comes out in two's complement; shifts of 0, 8, 16 and
    // 24 put the low byte first.
    std::string out;
    for (const int field : {sec, min, hour, mday, mon, year, wday, yday, isdst})
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<char>((static_cast<unsigned>(field) >> shift) & 0xFFu));
    return out;
}

TEST(LastUpdateRecord, EncodesTheNineStructTmFields) {
    // 2014-01-03 was a Friday, the third day of the year.
    EXPECT_EQ(encode_last_update_record(calendar_date(2014, 1, 3)), tm_record(0, 0, 0, 3, 0, 114, 5, 2, -1));
    // 31 December 2016 is month 11 and, in the leap year, day 365 of the zero-based count.
    EXPECT_EQ(encode_last_update_record(calendar_date(2016, 12, 31)), tm_record(0, 0, 0, 31, 11, 116, 6, 365, -1));
    // Even the earliest date, whose year field is negative, encodes to 36 bytes.
    EXPECT_EQ(encode_last_update_record(calendar_date(1400, 1, 1)).size(), 36u);
}

TEST(LastUpdateRecord, DecodesOnlyTheDateFields) {
    EXPECT_EQ(decode_last_update_record(tm_record(0, 0, 0, 3, 0, 114, 5, 2, -1)), calendar_date(2014, 1, 3));
    // Time of day, weekday, day of year and daylight flag are not looked at.
    EXPECT_EQ(decode_last_update_record(tm_record(59, -7, 99, 3, 0, 114, 42, -1, 1)), calendar_date(2014, 1, 3));
    // Bytes after the first 36 are ignored.
    EXPECT_EQ(decode_last_update_record(tm_record(0, 0, 0, 3, 0, 114, 5, 2, -1) + "more"),
              calendar_date(2014, 1, 3));
}

// name is only the printed label of the case; bytes holds the record to decode.
struct garbled_case {
    const char* name;
    friend void PrintTo(const garbled_case& c, std::ostream* out) { *out << c.name; }
    std::string bytes;
};

class LastUpdateRecordGarbled : public testing::TestWithParam<garbled_case> {};

TEST_P(LastUpdateRecordGarbled, ReadsLikeAMissingRecord) { EXPECT_FALSE(decode_last_update_record(GetParam().bytes)); }

// Each record fails a different check: too few bytes, a day or month outside its range, a year
// field that gives 1399 or 10001 after adding 1900, or the largest int as the year.
INSTANTIATE_TEST_SUITE_P(
    Records, LastUpdateRecordGarbled,
    testing::Values(garbled_case{"empty", ""}, garbled_case{"short", tm_record(0, 0, 0, 3, 0, 114, 5, 2, -1).substr(0, 35)},
                    garbled_case{"all_zero", std::string(36, '\0')},
                    garbled_case{"february_31", tm_record(0, 0, 0, 31, 1, 114, 0, 0, -1)},
                    garbled_case{"day_32", tm_record(0, 0, 0, 32, 0, 114, 0, 0, -1)},
                    garbled_case{"month_12", tm_record(0, 0, 0, 1, 12, 114, 0, 0, -1)},
                    garbled_case{"month_negative", tm_record(0, 0, 0, 1, -1, 114, 0, 0, -1)},
                    garbled_case{"year_1399", tm_record(0, 0, 0, 1, 0, -501, 0, 0, -1)},
                    garbled_case{"year_10001", tm_record(0, 0, 0, 1, 0, 8101, 0, 0, -1)},
                    garbled_case{"year_overflow", tm_record(0, 0, 0, 1, 0, 2147483647, 0, 0, -1)},
                    garbled_case{"all_ones", std::string(36, '\xFF')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LastUpdateRecord, RangeEndsAreAccepted) {
    // Year fields -500 and 8100 are 1400 and 10000 after adding 1900, the two ends of the accepted
    // range; 29 February is accepted in a leap year.
    EXPECT_EQ(decode_last_update_record(tm_record(0, 0, 0, 1, 0, -500, 0, 0, -1)), calendar_date(1400, 1, 1));
    EXPECT_EQ(decode_last_update_record(tm_record(0, 0, 0, 31, 11, 8100, 0, 0, -1)), calendar_date(10000, 12, 31));
    EXPECT_EQ(decode_last_update_record(tm_record(0, 0, 0, 29, 1, 116, 0, 0, -1)), calendar_date(2016, 2, 29));
}

TEST(LastUpdateFile, WrittenDateIsReadBack) {
    kestrix::test::temp_dir dir;
    write_last_update_date(dir.path(), calendar_date(2014, 1, 3));
    // The file holds exactly the 36-byte record.
    EXPECT_EQ(dir.read("update.dat"), tm_record(0, 0, 0, 3, 0, 114, 5, 2, -1));
    EXPECT_EQ(read_last_update_date(dir.path()), calendar_date(2014, 1, 3));
    // A second write replaces the first record.
    write_last_update_date(dir.path(), calendar_date(2015, 6, 30));
    EXPECT_EQ(read_last_update_date(dir.path()), calendar_date(2015, 6, 30));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST(LastUpdateFile, MissingShortOrGarbledFileReadsAsNone) {
    kestrix::test::temp_dir dir;
    // A missing file, a short one, a record of zeros and a directory in the file's place all read
    // as no date rather than as an error.
    EXPECT_FALSE(read_last_update_date(dir.path()));
    dir.write("update.dat", tm_record(0, 0, 0, 3, 0, 114, 5, 2, -1).substr(0, 20));
    EXPECT_FALSE(read_last_update_date(dir.path()));
    dir.write("update.dat", std::string(36, '\0'));
    EXPECT_FALSE(read_last_update_date(dir.path()));
    std::filesystem::remove(dir / "update.dat");
    std::filesystem::create_directory(dir / "update.dat");
    EXPECT_FALSE(read_last_update_date(dir.path()));
}

TEST(LastUpdateFile, FixtureOfFebruary31ReadsAsNone) {
    // KESTRIX_TEST_FIXTURES_DIR gives the fixtures' root; the record in this directory names 31
    // February.
    EXPECT_FALSE(read_last_update_date(std::string(KESTRIX_TEST_FIXTURES_DIR) + "/update/february_31"));
}

TEST(LastUpdateFile, FailedWriteIsAnErrorAndKeepsTheOldRecord) {
    kestrix::test::temp_dir dir;
    // A directory that does not exist: the file cannot be opened.
    const auto missing = dir / "no-such-directory";
    // The directory does not exist, so opening fails and the error names the full path of
    // update.dat.
    EXPECT_ERROR_T(write_last_update_date(missing, calendar_date(2014, 1, 3)), vm::error_t,
                   "Failed to open file '" + (missing / "update.dat").string() + "'", "unknown", "ofstream");
    // A directory in the place of the file: refused before anything is
    // written, nothing changes.
    std::filesystem::create_directory(dir / "update.dat");
    EXPECT_ERROR_T(write_last_update_date(dir.path(), calendar_date(2014, 1, 3)), vm::error_t,
                   "Unable to save file '" + (dir / "update.dat").string() + "'",
                   "It is a directory, not a regular file: only regular files are saved over", "check_save_target");
    // The directory in the file's place is left as it was.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "update.dat"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

} // namespace
