/*
 * Converts between weekday indices 0-4 and the letter and short-name tables. It uses a bounds
 * check one way and a linear search the other, and every miss goes through invalid_key.
 */
#include "timeslot/weekday.hpp"

#include <array>
#include <stdexcept>

namespace kestrix::detail {

namespace {

constexpr std::array<char, weekday_count> letters{'M', 'T', 'W', 'R', 'F'};
const std::array<std::string, weekday_count> names{"Mon", "Tue", "Wed", "Thu", "Fri"};

[[noreturn]] void invalid_key() { throw std::out_of_range("bimap<>: invalid key"); }

} // namespace

char weekday_letter(int day) {
    if (day < 0 || day >= weekday_count)
        invalid_key();
    return letters[static_cast<std::size_t>(day)];
}

int weekday_from_letter(char letter) {
    for (int day = 0; day < weekday_count; ++day)
        if (letters[static_cast<std::size_t>(day)] == letter)
            return day;
    // invalid_key never returns, so no value is needed after the loop.
    invalid_key();
}

const std::string& weekday_name(int day) {
    if (day < 0 || day >= weekday_count)
        invalid_key();
    return names[static_cast<std::size_t>(day)];
}

// Matching is exact and case-sensitive, so "mon" or "Monday" throws.
int weekday_from_name(std::string_view name) {
    for (int day = 0; day < weekday_count; ++day)
        if (names[static_cast<std::size_t>(day)] == name)
            return day;
    invalid_key();
}

} // namespace kestrix::detail
