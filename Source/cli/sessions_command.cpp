// kestrix-cli sessions: the study sessions as the wizard lists them.
#include "commands.hpp"
#include "data_directory.hpp"
#include "json_writer.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/timetable_manager.hpp"

namespace kestrix::cli {

// Builds a read-only course load on the manager's current snapshot and lists its study sessions,
// as JSON or as one text line per session.
int run_sessions(const arguments& args, std::ostream& out) {
    auto& manager = open_data_directory(args);
    // The save-status callback discards every report it is given.
    const detail::CourseLoad load(*manager.GetSnapshot(), [](const detail::FileSaveStatus&) {});
    const auto sessions = load.GetStudySessions();

    // With --json the output is {"sessions": [{"name", "faculties", "default"}, ...]} and no text
    // is written.
    if (args.json) {
        json_writer json(out);
        json.begin_object().key("sessions").begin_array();
        for (const auto& session : sessions) {
            json.begin_object()
                .member("name", session.name)
                .member("faculties", session.faculty_names)
                .member("default", session.is_default)
                .end_object();
        }
        json.end_array().end_object();
        return 0;
    }
    // The default session is marked "* " and the others are indented by two spaces, so the names
    // line up.
    for (const auto& session : sessions)
        out << (session.is_default ? "* " : "  ") << session.name << " (" << session.faculty_names << ")\n";
    return 0;
}

} // namespace kestrix::cli
