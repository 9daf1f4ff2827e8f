/*
 * Runs the two kinds of data update, each under the data directory's update lock. A website update
 * lists the site's extra files and replaces the inventories through UpdateFromDataSource. It then
 * records the last update date, downloads and stages the extra files to commit them together, and
 * reloads the data, putting the old files back if the reload fails. A direct update fetches from
 * the faculty sites and records today's date. Each public job is an overload for the data store or
 * the manager that forwards to one shared template.
 */
#include "kestrix/update_jobs.hpp"

#include "file_rollback.hpp"
#include "inventory/data_directory_lock.hpp"
#include "kestrix/faculty_sites.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"
#include "kestrix/update_sites.hpp"
#include "kestrix/website_check.hpp"
#include "kestrix_website_source.hpp"
#include "line_breaks.hpp"
#include "network/http_client.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_store.hpp"
#include "vorel/core/atomic_file.hpp"
#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/file_set_replacement.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <system_error>

namespace kestrix::detail {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;

namespace {

using tracker_t = vm::subtaskable_progress_tracker<vm::EfficientProgressIndicator<std::function<void(int)>>>;

// Whether the file at path is missing or older than timestamp; nothing when
// it cannot be told.
std::optional<bool> needs_fetching(const fs::path& path, std::int32_t timestamp) {
    // With an error_code, a missing file shows up as no_such_file_or_directory. That case goes on
    // to return true; any other status error gives nothing.
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error && error != std::errc::no_such_file_or_directory)
        return std::nullopt;
    if (!fs::exists(status))
        return true;
    const auto modified = fs::last_write_time(path, error);
    if (error)
        return std::nullopt;
    // The timestamp counts seconds since the system clock's epoch, so a timestamp of 0 makes any
    // existing file newer than it.
    const auto published = std::chrono::sys_seconds(std::chrono::seconds(timestamp));
    // The comparison is strict, so a file modified exactly at the timestamp is not fetched.
    return fs::file_time_type::clock::to_sys(modified) < published;
}

// Files only the program itself writes in the data directory: no list may
// name them.
bool is_own_file(const std::string& name) {
    long process = 0;
    // The process number is_temporary_name fills in is not used here.
    if (is_data_directory_bookkeeping_name(name) || vm::is_temporary_name(name, process))
        return true;
    const auto staging = course_timetables::staging_file_names();
    return std::find(staging.begin(), staging.end(), name) != staging.end();
}

std::vector<manual_update_file> list_extra_files(const update_sites& sites, const fs::path& directory,
                                                 update_job_report& report) {
    // Any vm::error_t while listing, from the download or from parsing, becomes a warning and an
    // empty list, so the inventory update still runs.
    try {
        const std::string list =
            download_file_impl(sites.website + url_encode_file_name(manual_update_list_name));
        return select_manual_update_files(read_manual_update_list(list), directory);
    } catch (const vm::error_t& failure) {
        report.warnings.emplace_back(failure.what());
        return {};
    }
}

// Downloads one extra file and stages it in set; its old version is first
// kept in rollback.
void fetch_extra_file(const update_sites& sites, const fs::path& directory, const manual_update_file& file,
                      file_rollback& rollback, vm::file_set_replacement& set) {
    std::string body = download_file_impl(sites.website + url_encode_file_name(file.name));
    // Text files get "\n" line ends, the same as the inventories.
    if (!file.binary)
        body = with_unix_line_breaks(body);
    const fs::path target = directory / file.name;
    // The old file is remembered before its replacement is staged, so a restore brings back the
    // content from before the update.
    rollback.remember(target);
    set.stage(
        target, [&body](std::ostream& out) { out.write(body.data(), static_cast<std::streamsize>(body.size())); },
        file.binary ? std::ios_base::out | std::ios_base::binary : std::ios_base::out);
}

template <typename Data>
void run_website_update(Data& data, const update_sites& sites, const UpdateFile& record,
                        const ProgressIndicator& progress, update_job_report& report) {
    const fs::path& directory = data.data_directory();
    const data_directory_update_lock lock(directory, course_timetables::staging_file_names());
    tracker_t tracker{vm::EfficientProgressIndicator<std::function<void(int)>>(progress)};
    // Two top-level subtasks: the inventories, then the extra files.
    tracker.BeginSubtasks(2);

    // The extra files are selected before the inventories are replaced, comparing against the
    // directory's current files.
    const std::vector<manual_update_file> extra_files = list_extra_files(sites, directory, report);

    KestrixWebsiteSource source(sites.website);
    const vm::GranularProgressIndicator<std::function<void(double)>> inventories_progress(
        tracker.GetProgressIndicatorForCurrentTask(), 100);
    report.inventories = data.UpdateFromDataSource(source, ProgressIndicator{inventories_progress, 100}).inventories;
    tracker.CompleteSubtask();
    report.data_replaced = true;

    const calendar_date last_update = last_update_after_website_update(record, calendar_date::local_today());
    write_last_update_date(directory, last_update);
    report.last_update = last_update;

    file_rollback rollback;
    vm::file_set_replacement set(lock.journal());
    std::vector<std::string> staged;
    // One subtask per extra file; an empty list gives zero subtasks.
    tracker.BeginSubtasks(static_cast<unsigned>(extra_files.size()));
    for (const auto& file : extra_files) {
        try {
            fetch_extra_file(sites, directory, file, rollback, set);
            staged.push_back(file.name);
        } catch (const vm::gracefully_stop_exception&) {
            throw;
        } catch (const vm::error_t& failure) {
            report.warnings.emplace_back(failure.what());
        }
        tracker.CompleteSubtask();
    }
    // This closes the per-file subtasks, then completes and closes the top-level ones.
    tracker.EndSubtasks();
    tracker.CompleteSubtask();
    tracker.EndSubtasks();
    // With nothing staged there is nothing to commit or reload; the inventories have already been
    // replaced.
    if (staged.empty())
        return;
    lock.commit(set);
    report.files_fetched = staged;
    try {
        // The reload brings the data in memory up to date with the newly committed extra files.
        data.ReloadFromDisk();
    } catch (...) {
        // The data in memory was read without the new files: put the old
        // versions back, so that the files match it again.
        for (auto& failure : rollback.restore(lock))
            report.warnings.push_back(std::move(failure));
        report.files_restored = true;
        // The reload's exception is rethrown once the old files are back, and the warnings and
        // files_restored stay in the report.
        throw;
    }
}

template <typename Data>
void run_direct_update(Data& data, const faculty_site_urls& sites, const ProgressIndicator& progress,
                       update_job_report& report) {
    const fs::path& directory = data.data_directory();
    // The lock is held for the whole direct update and released on return or throw.
    const data_directory_update_lock lock(directory, course_timetables::staging_file_names());
    report.inventories = data.UpdateFromFacultyWebsites(progress, sites).inventories;
    report.data_replaced = true;
    const calendar_date today = calendar_date::local_today();
    write_last_update_date(directory, today);
    report.last_update = today;
}

} // namespace

std::vector<manual_update_file> select_manual_update_files(const std::vector<manual_update_file>& entries,
                                                           const fs::path& data_directory, const version& program) {
    std::vector<manual_update_file> selected;
    for (const auto& entry : entries) {
        // Entries that do not apply to the program, or that name a file only the program writes,
        // are skipped. So is an entry whose freshness cannot be told, since value_or(false) treats
        // it as not needed.
        if (!entry.applies_to(program) || is_own_file(entry.name))
            continue;
        if (needs_fetching(data_directory / entry.name, entry.timestamp).value_or(false))
            selected.push_back(entry);
    }
    return selected;
}

void website_update_job(timetable_data_store& data, const update_sites& sites, const UpdateFile& record,
                        const ProgressIndicator& progress, update_job_report& report) {
    run_website_update(data, sites, record, progress, report);
}

void website_update_job(TimetableManager& manager, const update_sites& sites, const UpdateFile& record,
                        const ProgressIndicator& progress, update_job_report& report) {
    run_website_update(manager, sites, record, progress, report);
}

void direct_update_job(timetable_data_store& data, const ProgressIndicator& progress, update_job_report& report) {
    run_direct_update(data, faculty_site_urls::from_build_settings(), progress, report);
}

void direct_update_job(TimetableManager& manager, const ProgressIndicator& progress, update_job_report& report) {
    run_direct_update(manager, faculty_site_urls::from_build_settings(), progress, report);
}

void direct_update_job(timetable_data_store& data, const faculty_site_urls& sites, const ProgressIndicator& progress,
                       update_job_report& report) {
    run_direct_update(data, sites, progress, report);
}

void direct_update_job(TimetableManager& manager, const faculty_site_urls& sites, const ProgressIndicator& progress,
                       update_job_report& report) {
    run_direct_update(manager, sites, progress, report);
}

} // namespace kestrix::detail
