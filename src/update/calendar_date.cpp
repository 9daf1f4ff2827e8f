/*
 * Represents a date as a count of days since 1970-01-01, kept between 1400-01-01 and 10000-12-31.
 * The checked constructor and from_ymd reject dates outside that range, while from_days,
 * from_utc_seconds and plus_days clamp to it. The accessors and both text forms convert back
 * through std::chrono::year_month_day.
 */
#include "kestrix/calendar_date.hpp"

#include "vorel/core/error.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <ostream>

namespace kestrix::detail {

namespace chr = std::chrono;

namespace {

// The day count of a date since the sys_days epoch, constexpr so both bounds are fixed at compile
// time; days_of(1970, 1, 1) is 0.
constexpr std::int64_t days_of(int year, unsigned month, unsigned day) {
    return chr::sys_days(chr::year(year) / chr::month(month) / chr::day(day)).time_since_epoch().count();
}

constexpr std::int64_t earliest_days = days_of(1400, 1, 1);
constexpr std::int64_t latest_days = days_of(10000, 12, 31);

chr::year_month_day ymd_of(std::int32_t days) { return chr::year_month_day(chr::sys_days(chr::days(days))); }

} // namespace

const calendar_date calendar_date::earliest = calendar_date(static_cast<std::int32_t>(earliest_days));
const calendar_date calendar_date::latest = calendar_date(static_cast<std::int32_t>(latest_days));

calendar_date::calendar_date(int year, unsigned month, unsigned day) {
    const auto date = from_ymd(year, month, day);
    if (!date)
        throw vorel::mediator::error_t("Invalid date", std::to_string(year) + "-" + std::to_string(month) + "-" +
                                                           std::to_string(day),
                                       "calendar_date");
    *this = *date;
}

std::optional<calendar_date> calendar_date::from_ymd(std::int64_t year, std::int64_t month, std::int64_t day) {
    // These coarse bounds keep every value within what the int and unsigned casts below can hold;
    // ymd.ok() then rejects days the month lacks, such as 2023-02-29.
    if (year < 1400 || year > 10000 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const chr::year_month_day ymd(chr::year(static_cast<int>(year)), chr::month(static_cast<unsigned>(month)),
                                  chr::day(static_cast<unsigned>(day)));
    if (!ymd.ok())
        return std::nullopt;
    return calendar_date(static_cast<std::int32_t>(chr::sys_days(ymd).time_since_epoch().count()));
}

calendar_date calendar_date::from_days(std::int64_t days) {
    // Out-of-range counts saturate rather than fail: any count before 1400-01-01 becomes earliest.
    return calendar_date(static_cast<std::int32_t>(std::clamp(days, earliest_days, latest_days)));
}

calendar_date calendar_date::from_utc_seconds(std::int64_t seconds) {
    // Floor division, so that a second before midnight belongs to the day before.
    std::int64_t days = seconds / 86400;
    // For seconds = -1: -1 / 86400 is 0 and -1 % 86400 is -1, so days becomes -1, which is
    // 1969-12-31.
    if (seconds % 86400 < 0)
        --days;
    return from_days(days);
}

calendar_date calendar_date::local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        throw vorel::mediator::error_t("could not convert calendar time to local time", "unknown", "local_today");
    // tm_year counts from 1900 and tm_mon from 0, and widening to int64 first keeps the sums from
    // overflowing.
    const auto date = from_ymd(std::int64_t{local.tm_year} + 1900, std::int64_t{local.tm_mon} + 1, local.tm_mday);
    if (!date)
        throw vorel::mediator::error_t("could not convert calendar time to local time", "unknown", "local_today");
    return *date;
}

int calendar_date::year() const { return static_cast<int>(ymd_of(days_).year()); }
unsigned calendar_date::month() const { return static_cast<unsigned>(ymd_of(days_).month()); }
unsigned calendar_date::day() const { return static_cast<unsigned>(ymd_of(days_).day()); }

// c_encoding gives 0 for Sunday through 6 for Saturday.
unsigned calendar_date::weekday() const { return chr::weekday(chr::sys_days(chr::days(days_))).c_encoding(); }

// Zero-based: January 1 gives 0, and December 31 of a leap year gives 365.
unsigned calendar_date::day_of_year() const {
    const auto first = chr::sys_days(ymd_of(days_).year() / chr::January / 1);
    return static_cast<unsigned>((chr::sys_days(chr::days(days_)) - first).count());
}

calendar_date calendar_date::plus_days(std::int64_t n) const {
    // Saturate before adding: n may be anything a caller computed.
    const std::int64_t span = latest_days - earliest_days;
    // Clamping n to the width of the range keeps days_ + n within int64; from_days then clamps the
    // sum into range.
    return from_days(days_ + std::clamp(n, -span, span));
}

std::string calendar_date::text() const {
    static constexpr std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto ymd = ymd_of(days_);
    std::string year_text = std::to_string(static_cast<int>(ymd.year()));
    if (year_text.size() < 4)
        year_text.insert(0, 4 - year_text.size(), '0');
    const unsigned d = static_cast<unsigned>(ymd.day());
    // For example, 2024-03-05 gives "2024-Mar-05".
    return year_text + "-" + months[static_cast<unsigned>(ymd.month()) - 1] + "-" + (d < 10 ? "0" : "") +
           std::to_string(d);
}

std::string calendar_date::iso_text() const {
    char text[16];
    // Sixteen bytes hold the widest result, "10000-12-31", plus its NUL.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", year(), month(), day());
    return text;
}

std::ostream& operator<<(std::ostream& out, calendar_date date) { return out << date.text(); }

} // namespace kestrix::detail
