/*
 * Opens the data directory for a command and turns a study session name into an index.
 * open_data_directory makes --data absolute, checks it as a directory and hands the normalized
 * path to TimetableManager::Create; with no --data it passes an empty path. find_study_session
 * searches the session listings that a command then selects by index.
 */
#include "data_directory.hpp"

#include "kestrix/timetable_manager.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/path_helpers.hpp"
#include "vorel/core/quoted_input.hpp"

#include <algorithm>
#include <filesystem>

namespace kestrix::cli {

namespace vm = vorel::mediator;

detail::TimetableManager& open_data_directory(const arguments& args) {
    if (!args.data_directory)
        return detail::TimetableManager::Create("");
    const std::filesystem::path directory = std::filesystem::absolute(*args.data_directory);
    vm::check_path(directory, vm::path_kind::directory, true);
    return detail::TimetableManager::Create(directory.lexically_normal());
}

unsigned find_study_session(const std::vector<detail::study_session_listing>& sessions,
                            const std::optional<std::string>& name) {
    for (unsigned i = 0; i < sessions.size(); ++i) {
        if (!name) {
            if (sessions[i].is_default)
                return i;
            continue;
        }
        std::string spaced = *name;
        std::replace(spaced.begin(), spaced.end(), '_', ' ');
        // A name matches a session called exactly that, or called that with each '_' turned into a
        // space, so "A_B" finds "A B"; with no name, the first session marked default wins.
        if (sessions[i].name == *name || sessions[i].name == spaced)
            return i;
    }
    std::string known;
    for (const auto& session : sessions)
        known += (known.empty() ? "" : ", ") + ("'" + vm::quoted_input(session.name) + "'");
    if (!name)
        throw vm::error_t("No default study session", "unknown", "find_study_session");
    throw vm::error_t("No study session is called '" + vm::quoted_input(*name) + "'", "The study sessions are " + known,
                      "find_study_session");
}

} // namespace kestrix::cli
