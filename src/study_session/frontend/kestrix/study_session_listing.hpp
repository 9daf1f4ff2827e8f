#pragma once
// A study session as the course selection wizard lists it.

#include <string>

namespace kestrix::detail {

/// One entry of the study-session list the course selection wizard shows.
struct study_session_listing {
    std::string name;
    std::string faculty_names; ///< joined by ", "
    bool is_default = false;

    friend bool operator==(const study_session_listing&, const study_session_listing&) = default;
};

} // namespace kestrix::detail
