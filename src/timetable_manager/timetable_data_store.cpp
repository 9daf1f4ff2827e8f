/*
 * Holds the current course data behind a shared pointer guarded by a mutex. The constructor and
 * ReloadFromDisk build a whole course_timetables outside the lock, and publish swaps it in.
 * Readers copy the pointer through current() or GetSnapshot(), which keeps whichever data they got
 * alive.
 */
#include "timetable_manager/timetable_data_store.hpp"

#include "timetable_manager/course_timetables.hpp"

#include <stdexcept>
#include <utility>

namespace kestrix::detail {

namespace {

std::shared_ptr<const course_timetables> build_from_disk(const std::filesystem::path& data_directory) {
    return std::make_shared<const course_timetables>(course_timetables::from_disk, data_directory);
}

} // namespace

// data_directory_ is declared before current_, so it is initialised first and the build reads the
// moved-in path, not the moved-from argument.
timetable_data_store::timetable_data_store(std::filesystem::path data_directory)
    : data_directory_(std::move(data_directory)), current_(build_from_disk(data_directory_)) {}

timetable_data_store::~timetable_data_store() = default;

std::unique_ptr<TimetableSnapshot> timetable_data_store::GetSnapshot() const {
    return std::make_unique<TimetableSnapshot>(current());
}

std::shared_ptr<const course_timetables> timetable_data_store::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void timetable_data_store::ReloadFromDisk() { publish(build_from_disk(data_directory_)); }

void timetable_data_store::publish(std::shared_ptr<const course_timetables> data) {
    if (!data)
        throw std::invalid_argument("timetable_data_store::publish: no data");
    {
        std::lock_guard lock(mutex_);
        current_.swap(data);
    }
    // data now holds the old course_timetables: if this was its last holder,
    // it is destroyed here, outside the lock.
}

} // namespace kestrix::detail
