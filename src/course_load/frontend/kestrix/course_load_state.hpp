#pragma once
// The five states of a course load, following the pages of the course
// selection wizard. Their numeric order matters: operations may require a
// state "or greater".

#include <cstdint>
#include <string>

namespace kestrix::detail {

enum class course_load_state : std::uint8_t {
    empty = 0,
    session_selected = 1,
    courses_selected = 2,
    configs_selected = 3,
    timetables_generated = 4,
};

/// "empty", "session_selected", "courses_selected", "configs_selected" or
/// "timetables_generated". Any other value is a programming error.
std::string to_string(course_load_state state);

} // namespace kestrix::detail
