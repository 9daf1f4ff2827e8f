#pragma once
// A calendar date (proleptic Gregorian, no time of day), as the update
// subsystem uses it: the date of the last update, the website's change and
// check dates, today's local date.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace kestrix::detail {

class calendar_date {
public:
    /// The dates a calendar_date can hold: years 1400 to 10000, the range
    /// that "update.dat" accepts.
    static const calendar_date earliest;
    static const calendar_date latest;

    /// 1970-01-01.
    constexpr calendar_date() = default;
    /// Throws error_t "Invalid date" (source "calendar_date") unless the
    /// three numbers name a real date in the supported range.
    calendar_date(int year, unsigned month, unsigned day);
    /// std::nullopt unless the three numbers name a real date (no 31
    /// February) in the supported range.
    static std::optional<calendar_date> from_ymd(std::int64_t year, std::int64_t month, std::int64_t day);

    /// The UTC date of a count of seconds since 1970-01-01 00:00 UTC. Times
    /// outside the supported range give its nearest end, so a garbled time
    /// still gives a date.
    static calendar_date from_utc_seconds(std::int64_t seconds);
    /// Today's date in the local time zone. Throws error_t "could not convert
    /// calendar time to local time" (source "local_today") if the clock cannot
    /// be converted.
    static calendar_date local_today();

    int year() const;
    unsigned month() const; ///< 1-12
    unsigned day() const;   ///< 1-31
    unsigned weekday() const;     ///< 0 Sunday to 6 Saturday
    unsigned day_of_year() const; ///< 0 for 1 January

    /// The date n days later (earlier for negative n), saturating at the
    /// ends of the supported range.
    calendar_date plus_days(std::int64_t n) const;
    /// Whole days from b to a (a - b).
    friend std::int64_t operator-(calendar_date a, calendar_date b) { return a.days_ - b.days_; }

    friend constexpr auto operator<=>(calendar_date, calendar_date) = default;
    friend constexpr bool operator==(calendar_date, calendar_date) = default;

    /// Four-digit year, English month abbreviation and two-digit day joined
    /// by hyphens: "2014-Jan-03".
    std::string text() const;
    /// Four-digit year, two-digit month and day joined by hyphens: "2014-01-03".
    std::string iso_text() const;

private:
    constexpr explicit calendar_date(std::int32_t days) : days_(days) {}
    static calendar_date from_days(std::int64_t days);

    std::int32_t days_ = 0; // since 1970-01-01
};

std::ostream& operator<<(std::ostream& out, calendar_date date);

} // namespace kestrix::detail
