// kestrix-cli courses: the course catalogue of a study session.
#include "commands.hpp"
#include "data_directory.hpp"
#include "json_writer.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/timetable_manager.hpp"

#include <algorithm>
#include <iomanip>

namespace kestrix::cli {

// Prints the catalogue of the chosen session, department by department, as JSON or as aligned text
// columns.
int run_courses(const arguments& args, std::ostream& out) {
    auto& manager = open_data_directory(args);
    // The load works over the manager's current snapshot, with a save-status callback that ignores
    // every report.
    detail::CourseLoad load(*manager.GetSnapshot(), [](const detail::FileSaveStatus&) {});
    // find_study_session throws for an unknown name or a missing default, so nothing is printed in
    // that case.
    load.SelectStudySession(find_study_session(load.GetStudySessions(), args.session));
    const auto catalogue = load.GetCourseCatalogue();

    if (args.json) {
        json_writer json(out);
        json.begin_object().member("session", load.GetStudySessionName()).key("courses").begin_array();
        for (const auto& [department, courses] : catalogue) {
            for (const auto& course : courses) {
                json.begin_object()
                    .member("department", department)
                    .member("key", course.key)
                    .member("code", course.code)
                    .member("title", course.title)
                    .key("terms")
                    .begin_array();
                // Each term becomes a one-letter string taken from session_letter.
                for (const auto type : course.sessions)
                    json.value(std::string(1, detail::session_letter(type)));
                json.end_array().end_object();
            }
        }
        json.end_array().end_object();
        return 0;
    }

    // The widths are the longest key and title across all departments, so rows line up; the code
    // column is not padded.
    std::size_t key_width = 0, title_width = 0;
    for (const auto& [department, courses] : catalogue) {
        for (const auto& course : courses) {
            key_width = std::max(key_width, course.key.size());
            title_width = std::max(title_width, course.title.size());
        }
    }
    for (const auto& [department, courses] : catalogue) {
        for (const auto& course : courses) {
            std::string terms;
            for (const auto type : course.sessions) {
                if (!terms.empty())
                    terms += ' ';
                terms += detail::session_letter(type);
            }
            // std::left persists on out, while setw applies only to the next field, so it is set
            // again before the title.
            out << std::left << std::setw(static_cast<int>(key_width)) << course.key << "  " << course.code << "  "
                << std::setw(static_cast<int>(title_width)) << course.title << "  " << terms << '\n';
        }
    }
    return 0;
}

} // namespace kestrix::cli
