// The website update: new course data from inventory files that a data
// source supplies.
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_source.hpp"
#include "timetable_manager/timetable_data_store.hpp"

#include "inventory/data_directory_lock.hpp"
#include "inventory/inventory_replacement.hpp"
#include "vorel/core/error.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kestrix::detail {

course_timetables::course_timetables(ITimetableDataSource& source, const ProgressIndicator& progress,
                                     const std::filesystem::path& data_directory)
    : course_timetables(data_directory) {
    const std::size_t count = inventories_.size();
    int reported = -1;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            inventory& each = inventories_[i];
            each.load(source.GetTimetableFile(each.name()));
            const auto value = static_cast<int>((i + 1) * std::uint64_t{progress.range} / count);
            if (value != reported && progress.callback) {
                reported = value;
                progress.callback(value);
            }
        }
    } catch (const std::invalid_argument&) {
        throw vorel::mediator::parser_error_t("Unable to update inventory", "A parse error occurred",
                                              "course_timetables");
    }
    std::vector<inventory*> installed;
    for (inventory& each : inventories_)
        installed.push_back(&each);
    // The study sessions are read before the renames: a sessions file that
    // does not fit stops the update while the old inventory files are still
    // in place.
    install_inventory_files(installed, [this] { load_study_sessions(); });
}

data_update_summary timetable_data_store::UpdateFromDataSource(ITimetableDataSource& source,
                                                              const ProgressIndicator& progress) {
    const data_directory_update_lock lock(data_directory_, course_timetables::staging_file_names());
    auto data = std::make_shared<const course_timetables>(source, progress, data_directory_);
    auto summary = compare_course_counts(*current(), *data);
    publish(std::move(data));
    return summary;
}

} // namespace kestrix::detail
