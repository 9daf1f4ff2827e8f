#pragma once

#include <exception>

namespace kestrix::detail {

/// A configuration reached its timetable limit: its search ends there and
/// its set keeps what was found, marked incomplete.
class timetable_limit_exceeded : public std::exception {
public:
    const char* what() const noexcept override { return "timetable limit exceeded"; }
};

} // namespace kestrix::detail
