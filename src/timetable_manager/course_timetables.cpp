#include "timetable_manager/course_timetables.hpp"

#include "parsers/artsci_fall_winter_parser.hpp"
#include "parsers/artsci_summer_parser.hpp"
#include "parsers/engineering_parser.hpp"
#include "study_session/faculty_logic.hpp"

#include <memory>
#include <string>

namespace kestrix::detail {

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
    for (inventory& each : inventories_)
        each.load();
    load_study_sessions();
}

void course_timetables::load_study_sessions() {
    study_sessions_ = kestrix::detail::load_study_sessions(study_sessions_file_, inventories_);
}

} // namespace kestrix::detail
