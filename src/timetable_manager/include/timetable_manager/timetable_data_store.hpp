#pragma once
// The state behind TimetableManager, usable on its own: the data directory
// and the current course data, read and replaced under a mutex. The mutex
// guards only the copy and the swap of the pointer; data is built outside it
// and never modified once published.

#include "kestrix/data_update_summary.hpp"
#include "kestrix/timetable_snapshot.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace kestrix::detail {

class course_timetables;
class ITimetableDataSource;
struct faculty_pages;
struct faculty_site_urls;

class timetable_data_store {
public:
    /// Builds the initial data from the files in data_directory; any error
    /// of that build propagates and no store exists.
    explicit timetable_data_store(std::filesystem::path data_directory);
    ~timetable_data_store();

    timetable_data_store(const timetable_data_store&) = delete;
    timetable_data_store& operator=(const timetable_data_store&) = delete;

    const std::filesystem::path& data_directory() const { return data_directory_; }

    /// A new handle on the current data.
    std::unique_ptr<TimetableSnapshot> GetSnapshot() const;

    /// The current data; never null.
    std::shared_ptr<const course_timetables> current() const;

    /// Builds new data from the files in the data directory and swaps it in.
    /// On any error the current data stays as it was.
    void ReloadFromDisk();

    /// Builds new data with the Direct Update (course_timetables'
    /// from_faculty_websites constructor) from pages and swaps it in; returns
    /// the course counts of every inventory before and after. Holds the data
    /// directory's update lock throughout (data_directory_update_lock: an
    /// update already running there is an error). On any error the current
    /// data stays as it was.
    data_update_summary UpdateFromFacultyWebsites(const ProgressIndicator& progress, const faculty_pages& pages);
    /// The same from the faculty pages at sites, with the process-wide
    /// client; without sites, at the addresses of the build settings.
    data_update_summary UpdateFromFacultyWebsites(const ProgressIndicator& progress, const faculty_site_urls& sites);
    data_update_summary UpdateFromFacultyWebsites(const ProgressIndicator& progress);

    /// Builds new data with the inventories read from source, installs their
    /// files in the data directory and swaps the data in (the data-source
    /// constructor of course_timetables); returns the course counts of every
    /// inventory before and after. Holds the update lock as above. On any
    /// error the files and the current data stay as they were.
    data_update_summary UpdateFromDataSource(ITimetableDataSource& source, const ProgressIndicator& progress);

    /// Swaps in complete, newly built data. data must not be null.
    void publish(std::shared_ptr<const course_timetables> data);

private:
    std::filesystem::path data_directory_;
    mutable std::mutex mutex_;
    std::shared_ptr<const course_timetables> current_;
};

} // namespace kestrix::detail
