/*
 * Sets up the program's three inventories over one data directory and, in the from_disk_t form,
 * loads them and the sessions file. Each inventory pairs a name from inventory_file_names with
 * faculty logic and a parser. The study sessions hold pointers into inventories_.
 * compare_course_counts pairs the inventories of two instances by position.
 */
#include "timetable_manager/course_timetables.hpp"

#include "inventory/data_directory_lock.hpp"
#include "inventory/faculty_logic.hpp"
#include "kestrix/data_update_summary.hpp"
#include "parsers/artsci_fall_winter_parser.hpp"
#include "parsers/artsci_summer_parser.hpp"
#include "parsers/engineering_parser.hpp"

#include <memory>
#include <string>

namespace kestrix::detail {

// The order here fixes each inventory's index, which compare_course_counts uses to match old and
// new counts.
course_timetables::course_timetables(const std::filesystem::path& data_directory)
    : study_sessions_file_(data_directory / study_sessions_file_name) {
    // Each inventory gets rules and parser objects of its own, even where two
    // inventories share a faculty.
    inventories_.emplace_back(std::string(inventory_file_names[0]), data_directory,
                              std::make_shared<const artsci_faculty_logic>(),
                              std::make_shared<ArtsciFallWinterParser>());
    inventories_.emplace_back(std::string(inventory_file_names[1]), data_directory,
                              std::make_shared<const engineering_faculty_logic>(),
                              std::make_shared<EngineeringParser>());
    inventories_.emplace_back(std::string(inventory_file_names[2]), data_directory,
                              std::make_shared<const artsci_faculty_logic>(),
                              std::make_shared<ArtsciSummerParser>());
}

course_timetables::course_timetables(from_disk_t, const std::filesystem::path& data_directory)
    : course_timetables(data_directory) {
    // The files are read as one set: never while another program renames
    // new versions into place, and never as a half-finished replacement.
    const data_directory_read_lock lock(data_directory);
    // The lock above lives until the constructor ends, so it covers these loads and the sessions
    // file.
    for (inventory& each : inventories_)
        each.load();
    load_study_sessions();
}

std::vector<std::string> course_timetables::staging_file_names() {
    std::vector<std::string> names;
    // There is one staging name per inventory file: the file name with ".new" added, in the same
    // order.
    for (const auto name : inventory_file_names)
        names.push_back(std::string(name) + ".new");
    return names;
}

void course_timetables::load_study_sessions() {
    study_sessions_ = kestrix::detail::load_study_sessions(study_sessions_file_, inventories_);
}

} // namespace kestrix::detail

namespace kestrix::detail {

data_update_summary compare_course_counts(const course_timetables& before, const course_timetables& after) {
    data_update_summary summary;
    for (std::size_t i = 0; i < after.inventories().size(); ++i) {
        const inventory& now = after.inventories()[i];
        // An inventory missing from before counts 0 earlier activities, and inventories found only
        // in before are left out. Example: 2 inventories before and 3 after give a third entry
        // with 0 earlier.
        const std::size_t earlier = i < before.inventories().size() ? before.inventories()[i].activity_count() : 0;
        summary.inventories.push_back({now.name(), earlier, now.activity_count()});
    }
    return summary;
}

} // namespace kestrix::detail
