/*
 * Tests calendar_date: building it from year, month and day, its derived fields and text form, day
 * arithmetic, and conversion from UTC seconds and the local clock. from_ymd gives a result that
 * tests false for a date that does not exist or lies outside 1400-01-01 to 10000-12-31, while the
 * constructor throws for the same input. Conversions and arithmetic that would leave that range
 * clamp to earliest or latest instead of failing.
 */
#include "kestrix/calendar_date.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>

namespace vm = vorel::mediator;
using kestrix::detail::calendar_date;

namespace {

TEST(CalendarDate, FieldsOfARealDate) {
    const calendar_date date(2014, 1, 3);
    EXPECT_EQ(date.year(), 2014);
    EXPECT_EQ(date.month(), 1u);
    EXPECT_EQ(date.day(), 3u);
    // weekday counts as struct tm does, from Sunday as 0, so Friday is 5 and Monday is 1.
    EXPECT_EQ(date.weekday(), 5u); // a Friday
    // day_of_year counts from 0, so 3 January is 2 and 31 December of the leap year 2016 is 365.
    EXPECT_EQ(date.day_of_year(), 2u);
    EXPECT_EQ(calendar_date(2016, 12, 31).day_of_year(), 365u);
    EXPECT_EQ(calendar_date(2007, 1, 1).weekday(), 1u);
}

TEST(CalendarDate, Text) {
    EXPECT_EQ(calendar_date(2014, 1, 3).text(), "2014-Jan-03");
    EXPECT_EQ(calendar_date(2007, 12, 25).text(), "2007-Dec-25");
    // A default-constructed date is 1970-01-01.
    EXPECT_EQ(calendar_date().text(), "1970-Jan-01");
}

TEST(CalendarDate, RefusesWhatIsNotARealDate) {
    // 2015 is not a leap year and 2016 is, so 29 February is refused only in 2015.
    EXPECT_FALSE(calendar_date::from_ymd(2015, 2, 29));
    EXPECT_TRUE(calendar_date::from_ymd(2016, 2, 29));
    EXPECT_FALSE(calendar_date::from_ymd(2014, 2, 31));
    EXPECT_FALSE(calendar_date::from_ymd(2014, 4, 31));
    EXPECT_FALSE(calendar_date::from_ymd(2014, 0, 1));
    EXPECT_FALSE(calendar_date::from_ymd(2014, 13, 1));
    EXPECT_FALSE(calendar_date::from_ymd(2014, 1, 0));
    EXPECT_FALSE(calendar_date::from_ymd(1399, 12, 31));
    EXPECT_TRUE(calendar_date::from_ymd(1400, 1, 1));
    EXPECT_TRUE(calendar_date::from_ymd(10000, 12, 31));
    EXPECT_FALSE(calendar_date::from_ymd(10001, 1, 1));
    // The lowest int64 year is refused like any other year below 1400.
    EXPECT_FALSE(calendar_date::from_ymd(std::numeric_limits<std::int64_t>::min(), 1, 1));
    // The constructor throws with the year, month and day as given, unpadded, as the detail.
    EXPECT_ERROR_T(calendar_date(2014, 2, 31), vm::error_t, "Invalid date", "2014-2-31", "calendar_date");
}

TEST(CalendarDate, UtcDateDropsTheTimeOfDay) {
    EXPECT_EQ(calendar_date::from_utc_seconds(0), calendar_date(1970, 1, 1));
    EXPECT_EQ(calendar_date::from_utc_seconds(86399), calendar_date(1970, 1, 1));
    EXPECT_EQ(calendar_date::from_utc_seconds(86400), calendar_date(1970, 1, 2));
    // Negative seconds round down to the previous day, not toward zero.
    EXPECT_EQ(calendar_date::from_utc_seconds(-1), calendar_date(1969, 12, 31));
    EXPECT_EQ(calendar_date::from_utc_seconds(1388750400), calendar_date(2014, 1, 3)); // 12:00 UTC
    // After the 32-bit limit of 2038-01-19.
    EXPECT_EQ(calendar_date::from_utc_seconds(4102444800), calendar_date(2100, 1, 1));
}

TEST(CalendarDate, UtcDateOfAGarbledTimeIsTheNearestEnd) {
    // Seconds far beyond the supported range clamp to the nearest end instead of throwing.
    EXPECT_EQ(calendar_date::from_utc_seconds(std::numeric_limits<std::int64_t>::max()), calendar_date::latest);
    EXPECT_EQ(calendar_date::from_utc_seconds(std::numeric_limits<std::int64_t>::min()), calendar_date::earliest);
    EXPECT_EQ(calendar_date::latest, calendar_date(10000, 12, 31));
    EXPECT_EQ(calendar_date::earliest, calendar_date(1400, 1, 1));
}

TEST(CalendarDate, DayArithmetic) {
    const calendar_date date(2014, 2, 27);
    EXPECT_EQ(date.plus_days(2), calendar_date(2014, 3, 1));
    EXPECT_EQ(date.plus_days(-58), calendar_date(2013, 12, 31));
    // operator- gives the signed number of days between two dates: 27 February to 1 March 2014 is
    // 2.
    EXPECT_EQ(calendar_date(2014, 3, 1) - date, 2);
    EXPECT_EQ(date - calendar_date(2014, 3, 1), -2);
    EXPECT_EQ(calendar_date(2015, 1, 1) - calendar_date(2014, 1, 1), 365);
    // Adding the largest int64 of days clamps at latest, and adding the smallest clamps at
    // earliest.
    EXPECT_EQ(date.plus_days(std::numeric_limits<std::int64_t>::max()), calendar_date::latest);
    EXPECT_EQ(date.plus_days(std::numeric_limits<std::int64_t>::min()), calendar_date::earliest);
    EXPECT_LT(calendar_date(2013, 12, 31), calendar_date(2014, 1, 1));
    EXPECT_GT(calendar_date(2014, 1, 2), calendar_date(2014, 1, 1));
}

TEST(CalendarDate, LocalTodayIsTheClocksLocalDate) {
    // Compare with the C library's answer around the call, in case midnight passes.
    const auto local_date = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // struct tm counts years from 1900 and months from 0, hence the two adjustments.
        return calendar_date(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                             static_cast<unsigned>(local.tm_mday));
    };
    const calendar_date before = local_date();
    const calendar_date today = calendar_date::local_today();
    const calendar_date after = local_date();
    EXPECT_TRUE(today == before || today == after) << today.text();
}

} // namespace
