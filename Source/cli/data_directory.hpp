#pragma once
// The data directory every command runs in, and the study session a command
// names.

#include "arguments.hpp"
#include "kestrix/study_session_listing.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrix::detail {
class TimetableManager;
}

namespace kestrix::cli {

/// Creates the process's timetable manager over --data DIR or the working
/// directory and loads the data from it. A missing directory, or one that
/// is not a directory, is an error_t naming it.
detail::TimetableManager& open_data_directory(const arguments& args);

/// The index of the study session called name (as listed, or with '_' for
/// each space, as in "sessions.txt"), or of the default one when name is
/// absent. An unknown name is an error_t listing the study sessions.
unsigned find_study_session(const std::vector<detail::study_session_listing>& sessions,
                            const std::optional<std::string>& name);

} // namespace kestrix::cli
