/*
 * Checks "h:mm" and "hh:mm" time texts and shortens them to the 12-hour forms of the timeslots
 * text. It then builds one meeting's text from a day name and two such times.
 */
#include "timeslot/time_text.hpp"

#include "timeslot/weekday.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <stdexcept>

namespace kestrix::detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string canonicalize(std::string_view time) {
    const auto colon = time.find(':');
    // With the colon at index 1 or 2 and exactly two characters after it, these checks cover every
    // digit position.
    const bool valid = (colon == 1 || colon == 2) && time.size() == colon + 3 &&
                       is_digit(time[0]) && is_digit(time[colon - 1]) &&
                       is_digit(time[colon + 1]) && is_digit(time[colon + 2]);
    if (!valid)
        throw vorel::mediator::parser_error_t("Invalid time string: " + vorel::mediator::quoted_input(time), "unknown",
                                              "canonicalize");
    int hour = 0;
    for (std::size_t i = 0; i < colon; ++i)
        hour = hour * 10 + (time[i] - '0');
    // Example: "13:00" gives hour 13, then 1, and "00" is dropped, so the result is "1"; "00:30"
    // gives "0:30".
    if (hour > 12)
        hour -= 12;
    std::string result = std::to_string(hour);
    const std::string_view minutes = time.substr(colon + 1, 2);
    if (minutes != "00") {
        result += ':';
        result += minutes;
    }
    return result;
}

std::string format_timeslot(std::string_view day_name, std::string_view start,
                            std::string_view end, bool alternate) {
    std::string result;
    // Both times are checked before the day name, so a bad time throws parser_error_t even when
    // the day is also unknown.
    const std::string first = canonicalize(start);
    const std::string last = canonicalize(end);
    result += weekday_letter(weekday_from_name(day_name));
    result += first;
    result += '-';
    result += last;
    if (alternate)
        result += "(A)";
    return result;
}

} // namespace kestrix::detail
