/*
 * Hours 13-23 print less twelve; hours 0-12 print as stored.
 */
#include "timeslot/class_time.hpp"

namespace kestrix::detail {

std::string to_string(ClassTime t) {
    const int hour = t.hour >= 13 ? t.hour - 12 : t.hour;
    return std::to_string(hour) + (t.half ? ":30" : ":00");
}

} // namespace kestrix::detail
