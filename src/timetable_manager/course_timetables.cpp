#include "timetable_manager/course_timetables.hpp"

#include "study_session/faculty_logic.hpp"

#include <memory>
#include <string>

namespace kestrix::detail {

namespace {

// Each inventory gets objects of its own, even where two inventories share a
// faculty. The faculty page parsers are not attached yet: the inventories
// carry no parser, and nothing that reads from disk needs one.
std::shared_ptr<TimetableDataParser> no_parser() { return nullptr; }

} // namespace

course_timetables::course_timetables(const std::filesystem::path& data_directory)
    : study_sessions_file_(data_directory / study_sessions_file_name) {
    inventories_.emplace_back(std::string(inventory_file_names[0]), data_directory,
                              std::make_shared<const artsci_faculty_logic>(), no_parser());
    inventories_.emplace_back(std::string(inventory_file_names[1]), data_directory,
                              std::make_shared<const engineering_faculty_logic>(), no_parser());
    inventories_.emplace_back(std::string(inventory_file_names[2]), data_directory,
                              std::make_shared<const artsci_faculty_logic>(), no_parser());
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
