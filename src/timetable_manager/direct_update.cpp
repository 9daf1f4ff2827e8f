// The Direct Update: new course data from the faculty timetable pages.
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_store.hpp"

#include "inventory/data_directory_lock.hpp"
#include "inventory/inventory_replacement.hpp"
#include "inventory/inventory_token_stream.hpp"
#include "parsers/timetable_data_parser.hpp"
#include "vorel/core/efficient_progress_indicator.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace kestrix::detail {

course_timetables::course_timetables(from_faculty_websites_t, const ProgressIndicator& progress,
                                     const std::filesystem::path& data_directory, const faculty_pages& pages)
    : course_timetables(data_directory) {
    ProgressTrackerT tracker{std::function<void(double)>(
        vorel::mediator::EfficientProgressIndicator<std::function<void(int)>>(progress))};

    // Every page of every inventory is downloaded and parsed before any file
    // is written.
    std::vector<inventory_token_stream> streams;
    std::vector<inventory*> targets;
    tracker.BeginSubtasks(static_cast<unsigned>(inventories_.size()));
    for (inventory& each : inventories_) {
        streams.push_back(each.parser()->parse(*each.rules(), pages, tracker));
        targets.push_back(&each);
        tracker.CompleteSubtask();
    }
    tracker.EndSubtasks();

    // "sessions.txt" is checked against the new inventories before any file
    // is renamed, so a study sessions file that does not fit them leaves the
    // old files in place.
    replace_inventory_files(targets, streams, [this] { load_study_sessions(); });
}

data_update_summary timetable_data_store::UpdateFromFacultyWebsites(const ProgressIndicator& progress,
                                                                    const faculty_pages& pages) {
    const data_directory_update_lock lock(data_directory_, course_timetables::staging_file_names());
    auto data = std::make_shared<const course_timetables>(course_timetables::from_faculty_websites, progress,
                                                          data_directory_, pages);
    auto summary = compare_course_counts(*current(), *data);
    publish(std::move(data));
    return summary;
}

data_update_summary timetable_data_store::UpdateFromFacultyWebsites(const ProgressIndicator& progress,
                                                                    const faculty_site_urls& sites) {
    return UpdateFromFacultyWebsites(progress, faculty_pages::with_default_client(sites));
}

data_update_summary timetable_data_store::UpdateFromFacultyWebsites(const ProgressIndicator& progress) {
    return UpdateFromFacultyWebsites(progress, faculty_site_urls::from_build_settings());
}

} // namespace kestrix::detail
