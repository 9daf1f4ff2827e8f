/*
 * Recognises the code formats of the course data by checking fixed character positions against the
 * whole text, so any extra or missing character fails the match. Both activity code forms share a
 * seven-character stem. They differ in the range allowed for the first digit and in whether an
 * eighth campus digit follows. A session code is an activity code followed by one session letter.
 */
#include "activity/codes.hpp"

namespace kestrix::detail {

namespace {

// Explicit ASCII ranges are used, so the locale has no effect and negative char values need no
// cast.
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool in_range(char c, char low, char high) { return c >= low && c <= high; }

// Three upper-case letters, a first digit in [low, high], two digits, H or Y.
bool is_code_stem(std::string_view text, char low, char high) {
    // The size check comes first so that the indexed reads stay in range; each caller then fixes
    // the exact length.
    return text.size() >= 7 && is_upper(text[0]) && is_upper(text[1]) && is_upper(text[2]) &&
           in_range(text[3], low, high) && is_digit(text[4]) && is_digit(text[5]) &&
           (text[6] == 'H' || text[6] == 'Y');
}

bool is_campus_digit(char c) { return c == '0' || c == '1' || c == '3' || c == '5'; }

} // namespace

bool is_activity_code_form_a(std::string_view text) {
    return text.size() == 8 && is_code_stem(text, '0', '5') && is_campus_digit(text[7]);
}

bool is_activity_code_form_b(std::string_view text) {
    return text.size() == 7 && is_code_stem(text, '1', '2');
}

bool is_activity_code(std::string_view text) {
    return is_activity_code_form_a(text) || is_activity_code_form_b(text);
}

bool is_activity_code_without_campus(std::string_view text) {
    return text.size() == 7 && is_code_stem(text, '0', '5');
}

bool is_session_letter(char c) { return c == 'F' || c == 'S' || c == 'Y'; }

bool is_session_code(std::string_view text) {
    // For CHM247H1F the last letter is F and CHM247H1 is form A. CHM247HF passes as well, through
    // form B.
    return !text.empty() && is_session_letter(text.back()) &&
           is_activity_code(text.substr(0, text.size() - 1));
}

bool is_section_code(std::string_view text) {
    return text.size() == 5 && (text[0] == 'L' || text[0] == 'T' || text[0] == 'P') &&
           is_digit(text[1]) && is_digit(text[2]) && is_digit(text[3]) && is_digit(text[4]);
}

} // namespace kestrix::detail
