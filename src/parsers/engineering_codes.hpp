#pragma once
// The small codes of the Engineering timetable pages: in which week an
// alternating meeting falls, and the section code its section name stands for.

#include <string_view>

namespace kestrix::detail {

/// 0 when note does not announce alternating weeks; otherwise 1 or 2, the
/// week of the first meeting. A note "Alternates starting Sept d" or
/// "Alternates starting Jan d" (d a whole decimal integer, nothing after it)
/// counts blocks of seven days from September 9 or January 6: that block is
/// week 2, the next week 1, and so on alternately; the block before is week 1.
int alternation_week(std::string_view note);

} // namespace kestrix::detail
