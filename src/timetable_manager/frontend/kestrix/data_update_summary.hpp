#pragma once
// What an update did to the course data, inventory by inventory: the number
// of courses before and after, so that a faculty whose courses vanished (a
// page without tables adds nothing) is visible to the user.

#include <cstddef>
#include <string>
#include <vector>

namespace kestrix::detail {

class course_timetables;

struct inventory_course_count {
    std::string name;       ///< the inventory file, "courses_eng.txt"
    std::size_t before = 0; ///< courses in the data that was replaced
    std::size_t after = 0;  ///< courses in the new data

    friend bool operator==(const inventory_course_count&, const inventory_course_count&) = default;
};

struct data_update_summary {
    /// One per inventory, in inventory order.
    std::vector<inventory_course_count> inventories;
};

/// The course counts of every inventory of before and after, in order.
data_update_summary compare_course_counts(const course_timetables& before, const course_timetables& after);

} // namespace kestrix::detail
