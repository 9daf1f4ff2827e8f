#pragma once
// The courses and offerings of a course load file that the current data no
// longer has: collected while the file is read (reading goes on without
// them) and reported to the user once.

#include "kestrix/course_load_records.hpp"

#include <string>
#include <vector>

namespace kestrix::detail {

class missing_entries : public course_load_error_handler {
public:
    /// Records the key; false: the line is dropped and reading goes on.
    bool CourseNotFound(const std::string& key) override;
    /// Records the offering's text (CHM247H1S); false: the configuration is
    /// dropped and reading goes on.
    bool OfferingNotFound(const offering_record& offering) override;

    bool empty() const { return courses.empty() && offerings.empty(); }
    void clear();

    /// The message about them: the offerings block, a blank line when both
    /// are there, then the courses block; each entry on a line of its own
    /// after a tab.
    std::string report() const;

    std::vector<std::string> courses;
    std::vector<std::string> offerings;
};

/// What the user is told when every course of a course load file is missing.
inline const std::string all_courses_missing_message =
    "None of the courses specified in the course load file could be found\n"
    "in the current timetable data. Possibly they were all cancelled.\n";

} // namespace kestrix::detail
