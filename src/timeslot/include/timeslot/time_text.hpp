#pragma once
// Text forms of times used when faculty pages are turned into inventory text.

#include <string>
#include <string_view>

namespace kestrix::detail {

/// The short form of a time text "h:mm" or "hh:mm" (24-hour): the hour on a
/// 12-hour clock, then ':' and the minutes only when they are not zero.
/// 13:00 gives "1", 09:30 "9:30", 12:00 "12". Throws parser_error_t (source
/// "canonicalize", message "Invalid time string: " + text) for any other text.
std::string canonicalize(std::string_view time);

/// The timeslots text of one meeting: day letter of the short day name
/// ("Mon".."Fri"), canonical start, '-', canonical end, and "(A)" for an
/// alternate-week meeting. ("Wed", "14:00", "15:30", false) gives "W2-3:30".
/// Throws as canonicalize, or std::out_of_range for an unknown day name.
std::string format_timeslot(std::string_view day_name, std::string_view start,
                            std::string_view end, bool alternate);

} // namespace kestrix::detail
