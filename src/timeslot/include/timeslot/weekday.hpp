#pragma once
// The five teaching days and their two fixed text forms: index 0-4 for
// Monday-Friday, letters "MTWRF" and short names "Mon".."Fri". Lookups of a
// letter, name or index outside the tables throw
// std::out_of_range("bimap<>: invalid key").

#include <string>
#include <string_view>

namespace kestrix::detail {

inline constexpr int weekday_count = 5;

char weekday_letter(int day);
int weekday_from_letter(char letter);
const std::string& weekday_name(int day);
int weekday_from_name(std::string_view name);

/// True for the letters of the table ('M', 'T', 'W', 'R', 'F').
constexpr bool is_weekday_letter(char c) {
    return c == 'M' || c == 'T' || c == 'W' || c == 'R' || c == 'F';
}

} // namespace kestrix::detail
