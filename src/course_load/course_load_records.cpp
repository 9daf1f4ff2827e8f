/*
 * Builds the records the interface receives from core activities and offerings.
 */
#include "kestrix/course_load_records.hpp"

#include "activity/activity.hpp"
#include "course_load.hpp"

namespace kestrix::detail {

// The key comes from the caller and is not read from the activity.
course_record make_course_record(const activity& a, std::string key) {
    course_record record{std::move(key), a.code(), a.title(), {}};
    // The session types are listed in the activity's session order.
    for (const auto& s : a.sessions())
        record.sessions.push_back(s.type());
    return record;
}

std::string to_string(const offering_record& offering) { return offering.key + session_letter(offering.type); }

} // namespace kestrix::detail
