#pragma once
// The interface's handle on the course data: shares one course_timetables,
// which therefore stays alive (and unchanged) however often newer data is
// swapped into the manager.

#include <memory>
#include <utility>

namespace kestrix::detail {

class course_timetables;

class TimetableSnapshot {
public:
    explicit TimetableSnapshot(std::shared_ptr<const course_timetables> data) : data_(std::move(data)) {}

    /// Never null. A course load created from the snapshot copies it.
    const std::shared_ptr<const course_timetables>& data() const { return data_; }
    const course_timetables& operator*() const { return *data_; }
    const course_timetables* operator->() const { return data_.get(); }

private:
    std::shared_ptr<const course_timetables> data_;
};

} // namespace kestrix::detail
