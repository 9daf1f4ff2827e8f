#pragma once
// The code formats of the course data, each matched against a whole text:
//   activity code  CHM247H1 (form A: three upper-case letters, 0-5, two digits,
//                  H or Y, campus digit 0/1/3/5) or CHM247H (form B: three
//                  upper-case letters, 1-2, two digits, H or Y)
//   session code   activity code + session letter F, S or Y (CHM247H1F)
//   section code   L, T or P + four digits (L0101)
// Session codes inside the data tree are always nine characters: the token
// stream inserts the campus digit '1' into form-B codes.

#include <string_view>

namespace kestrix::detail {

/// Reserved activity code that never names a real course.
inline constexpr std::string_view placeholder_activity_code = "AAA000H1";

bool is_activity_code_form_a(std::string_view text);
bool is_activity_code_form_b(std::string_view text);
bool is_activity_code(std::string_view text);
bool is_session_letter(char c);
bool is_session_code(std::string_view text);
bool is_section_code(std::string_view text);

/// Three upper-case letters, 0-5, two digits, H or Y: an activity code written
/// without its campus digit, as the token stream accepts it before inserting
/// the digit '1'.
bool is_activity_code_without_campus(std::string_view text);

} // namespace kestrix::detail
