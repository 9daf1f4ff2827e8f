#pragma once
// What the interface is shown of an activity configuration, and how it names
// the configurations it restores from a course load file.

#include "kestrix/session_type.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kestrix::detail {

/// An (activity code, session type) pair naming one session of a
/// configuration.
using session_choice = std::pair<std::string, session_type>;

/// What the interface is shown of one configuration.
struct configuration_description {
    std::vector<session_choice> sessions;
    bool has_alternating_weeks = false;

    friend bool operator==(const configuration_description&, const configuration_description&) = default;
};

/// The activity code followed by the session letter (MAT137Y1Y, CHM247H1F).
std::string to_string(const session_choice& choice);

} // namespace kestrix::detail
