/*
 * Gives each course load state a fixed text name for messages.
 */
#include "kestrix/course_load_state.hpp"

#include <cassert>

namespace kestrix::detail {

std::string to_string(course_load_state state) {
    switch (state) {
    case course_load_state::empty:
        return "empty";
    case course_load_state::session_selected:
        return "session_selected";
    case course_load_state::courses_selected:
        return "courses_selected";
    case course_load_state::configs_selected:
        return "configs_selected";
    case course_load_state::timetables_generated:
        return "timetables_generated";
    }
    // A value outside the five enumerators, such as one cast from 7, trips this assert. When
    // asserts are disabled, the fallback text is returned instead.
    assert(!"invalid course_load_state");
    return "invalid course load state";
}

} // namespace kestrix::detail
