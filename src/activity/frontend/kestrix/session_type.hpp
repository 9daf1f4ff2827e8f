#pragma once
// When an activity is offered (fall term, spring term, full year) and how
// long it runs, with their one-letter and text forms.

#include <cstdint>
#include <string>

namespace kestrix::detail {

enum class session_type : std::uint8_t { fall = 0, spring = 1, full_year = 2 };

enum class activity_length : std::uint8_t { full = 0, half = 1 };

/// 'F', 'S' or 'Y'.
char session_letter(session_type type);

/// The type of a session letter; any other letter is an error_t "Invalid
/// session code" (source "must_find").
session_type session_type_from_letter(char letter);

/// Full-year sessions belong to full-length activities, term sessions to half
/// courses.
activity_length length_of(session_type type);

/// "Full" or "Half".
const std::string& length_name(activity_length length);

} // namespace kestrix::detail
