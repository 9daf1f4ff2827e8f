#pragma once
// The small codes of the Engineering timetable pages: in which week an
// alternating meeting falls, and the section code its section name stands for.

#include <string>
#include <string_view>

namespace kestrix::detail {

/// 0 when note does not announce alternating weeks; otherwise 1 or 2, the
/// week of the first meeting. A note "Alternates starting Sept d" or
/// "Alternates starting Jan d" (d a whole decimal integer, nothing after it)
/// counts blocks of seven days from September 9 or January 6: that block is
/// week 2, the next week 1, and so on alternately; the block before is week 1.
int alternation_week(std::string_view note);

/// The section code of an Engineering section name such as "LEC01": the
/// meeting letter of its first three characters ("LEC", "TUT", "PRA"), the two
/// characters after them, "0", then "1" for the first week (or no
/// alternation) and "2" for the second: ("LEC01", true) gives "L0101". A name
/// shorter than five characters or of another meeting type is a
/// parser_error_t (source "engineering_section_code").
std::string engineering_section_code(std::string_view name, bool first_week);

} // namespace kestrix::detail
