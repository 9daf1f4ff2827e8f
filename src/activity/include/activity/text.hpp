#pragma once
// White space as the course data files know it (the C locale's: space, tab,
// line feed, carriage return, vertical tab, form feed) and trimming by it.

#include <string_view>

namespace kestrix::detail {

constexpr bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// The text without white space at either end.
constexpr std::string_view trim(std::string_view text) {
    while (!text.empty() && is_white_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_white_space(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace kestrix::detail
