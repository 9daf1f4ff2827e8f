#pragma once
// The kinds of meeting of a session: lecture 'L' "LEC", tutorial 'T' "TUT",
// practical 'P' "PRA". A section code starts with its meeting's letter.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrix::detail {

enum class meeting_type : std::uint8_t { lecture = 0, tutorial = 1, practical = 2 };

/// 'L', 'T' or 'P'.
char meeting_letter(meeting_type type);

/// The type of a section code's first letter; any other letter is an error_t
/// "Invalid meeting type" (source "must_find").
meeting_type meeting_type_from_letter(char letter);

/// "LEC", "TUT" or "PRA", as shown to the user.
const std::string& meeting_type_name(meeting_type type);

/// The type named "LEC", "TUT" or "PRA"; any other text throws
/// std::out_of_range("bimap<>: invalid key").
meeting_type meeting_type_from_name(std::string_view name);

} // namespace kestrix::detail
