#pragma once
// Echoing untrusted text (a word of a data file, a name sent by a server)
// inside a message. The text may hold anything: a NUL byte that would end
// the message early, terminal control sequences, bytes that are no text at
// all, or megabytes of one word.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorel::mediator {

/// Length of the well-formed UTF-8 sequence starting at text[at]: 1 for an
/// ASCII byte, 2 to 4 for a multi-byte sequence, 0 when the bytes there are
/// none (overlong forms, surrogates and values above U+10FFFF included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

/// Longest part of an input kept in a message, in bytes of the input.
inline constexpr std::size_t quoted_input_limit = 80;

/// text as it may appear in a message: printable ASCII and well-formed UTF-8
/// stay as they are; tab, line feed and carriage return become \t, \n and
/// \r; every other control byte (C0, DEL, and the C1 controls U+0080 to
/// U+009F), and every byte that does not belong to a well-formed UTF-8
/// sequence, becomes \xNN. A text longer than limit bytes is cut at a
/// character boundary and "... (N bytes)" names its full length. Ordinary
/// input therefore reads exactly as before.
std::string quoted_input(std::string_view text, std::size_t limit = quoted_input_limit);

} // namespace vorel::mediator
