#pragma once
// The single, process-wide owner of the course data: knows the data
// directory, hands out snapshots of the current data, and replaces that data
// as a whole when it is reloaded.

#include "kestrix/data_update_summary.hpp"
#include "kestrix/timetable_snapshot.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <filesystem>
#include <memory>

namespace kestrix::detail {

class ITimetableDataSource;
class timetable_data_store;
struct faculty_site_urls;

class TimetableManager {
public:
    /// Creates the one instance (destroyed at process exit) and returns it.
    /// The data directory is fixed by the first call, even a failed one: the
    /// argument, or when it is empty the working directory followed by "/"
    /// (if the working directory cannot be read, writes "Call to getcwd()
    /// failed!\n" to standard error and exits with status 1). The initial data
    /// is then read from that directory; its errors propagate, no instance
    /// exists afterwards, and a later call tries again. Once an instance
    /// exists, every call throws std::logic_error "You can only create one
    /// instance of TimetableManager!".
    static TimetableManager& Create(const std::filesystem::path& data_directory);

    TimetableManager(const TimetableManager&) = delete;
    TimetableManager& operator=(const TimetableManager&) = delete;
    ~TimetableManager();

    const std::filesystem::path& data_directory() const;

    /// A new handle on the current data.
    std::unique_ptr<TimetableSnapshot> GetSnapshot() const;

    /// Rebuilds the data from the files in the data directory and swaps it in;
    /// on any error the current data stays as it was.
    void ReloadFromDisk();

    /// The Direct Update: rebuilds the data from the faculty timetable pages
    /// (at the addresses of the build settings, or at sites), replaces the
    /// inventory files, and swaps the new data in; returns the course counts
    /// of every inventory before and after. On any error the current data
    /// stays as it was.
    data_update_summary UpdateFromFacultyWebsites(const ProgressIndicator& progress);
    data_update_summary UpdateFromFacultyWebsites(const ProgressIndicator& progress, const faculty_site_urls& sites);

    /// Rebuilds the data from the inventory files that source supplies,
    /// installs them in the data directory and swaps the data in; returns the
    /// course counts of every inventory before and after. On any error the
    /// files and the current data stay as they were.
    data_update_summary UpdateFromDataSource(ITimetableDataSource& source, const ProgressIndicator& progress);

private:
    explicit TimetableManager(std::filesystem::path data_directory);

    // Kept out of this header: the interface sees the manager, not its state.
    std::unique_ptr<timetable_data_store> store_;
};

} // namespace kestrix::detail
