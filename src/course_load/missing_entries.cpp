/*
 * Acts as the error handler while a course load file is read: each missing course or offering is
 * stored as text. Every handler returns false, so reading always goes on. Once reading ends,
 * report() builds one message from both lists, and clear() empties them for reuse.
 */
#include "kestrix/missing_entries.hpp"

namespace kestrix::detail {

bool missing_entries::CourseNotFound(const std::string& key) {
    courses.push_back(key);
    return false;
}

bool missing_entries::OfferingNotFound(const offering_record& offering) {
    // The offering is turned into its text form as soon as it is recorded, so no session_type is
    // kept.
    offerings.push_back(to_string(offering));
    return false;
}

void missing_entries::clear() {
    courses.clear();
    offerings.clear();
}

std::string missing_entries::report() const {
    std::string text;
    if (!offerings.empty()) {
        text += "The following offerings could not be found in the current timetable data.\n"
                "Possibly these offerings were cancelled since the time the course load was saved.\n"
                "Configurations containing these offerings have been removed from the course load.\n\n";
        for (const auto& entry : offerings)
            text += "\t" + entry + "\n";
    }
    // The blank separator line is added only when both blocks are present.
    if (!offerings.empty() && !courses.empty())
        text += "\n";
    if (!courses.empty()) {
        text += "The following courses could not be found in the current timetable data.\n"
                "Possibly these courses were cancelled since the time the course load was saved.\n"
                "These courses have been removed from the course load.\n\n";
        for (const auto& entry : courses)
            text += "\t" + entry + "\n";
    }
    // Returns an empty string when nothing was recorded.
    return text;
}

} // namespace kestrix::detail
