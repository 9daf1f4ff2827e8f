/*
 * Wraps timetable_data_store as the single process-wide instance. Create fixes the data directory
 * and builds the store from it, and every other method forwards to that store.
 */
#include "kestrix/timetable_manager.hpp"

#include "timetable_manager/timetable_data_store.hpp"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace kestrix::detail {

namespace {

// The data directory's text form: the working directory followed by "/".
// Inside the program it is a path; this is the one place that spells it.
std::filesystem::path working_directory() {
    // A working directory longer than this buffer makes getcwd fail, which ends the process.
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer)) {
        std::cerr << "Call to getcwd() failed!\n" << std::flush;
        std::exit(1);
    }
    return std::string(buffer) + "/";
}

} // namespace

TimetableManager& TimetableManager::Create(const std::filesystem::path& data_directory) {
    static std::mutex creation;
    // Serialises concurrent first calls, so only one of them fixes the directory and constructs
    // the instance.
    std::lock_guard lock(creation);

    // Initialised on the first call only and before the created check, so even a failed first call
    // fixes the directory, and the argument of every later call is ignored.
    static const std::filesystem::path fixed_directory =
        data_directory.empty() ? working_directory() : data_directory;
    static bool created = false;
    if (created)
        throw std::logic_error("You can only create one instance of TimetableManager!");
    // A constructor that throws leaves the static uninitialised: the next call
    // constructs it again.
    static TimetableManager instance(fixed_directory);
    // Reached only after the instance's construction returned, so a throwing constructor leaves
    // created false and the logic_error is kept for calls after a successful one.
    created = true;
    return instance;
}

TimetableManager::TimetableManager(std::filesystem::path data_directory)
    : store_(std::make_unique<timetable_data_store>(std::move(data_directory))) {}

TimetableManager::~TimetableManager() = default;

const std::filesystem::path& TimetableManager::data_directory() const { return store_->data_directory(); }

std::unique_ptr<TimetableSnapshot> TimetableManager::GetSnapshot() const { return store_->GetSnapshot(); }

void TimetableManager::ReloadFromDisk() { store_->ReloadFromDisk(); }

data_update_summary TimetableManager::UpdateFromFacultyWebsites(const ProgressIndicator& progress) {
    return store_->UpdateFromFacultyWebsites(progress);
}

data_update_summary TimetableManager::UpdateFromFacultyWebsites(const ProgressIndicator& progress,
                                                                const faculty_site_urls& sites) {
    return store_->UpdateFromFacultyWebsites(progress, sites);
}

data_update_summary TimetableManager::UpdateFromDataSource(ITimetableDataSource& source,
                                                           const ProgressIndicator& progress) {
    return store_->UpdateFromDataSource(source, progress);
}

} // namespace kestrix::detail
