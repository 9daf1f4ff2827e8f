// kestrix-cli generate: opens a course load file and generates its stored
// configurations.
#include "commands.hpp"
#include "data_directory.hpp"
#include "timetable_run.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"
#include "kestrix/missing_entries.hpp"
#include "kestrix/timetable_manager.hpp"

#include <iostream>
#include <string>
#include <vector>

namespace kestrix::cli {

// Builds the course load from the file named by --file, against the data directory's current
// snapshot. The save-status callback ignores every status.
int run_generate(const arguments& args, std::ostream& out) {
    auto& manager = open_data_directory(args);
    detail::missing_entries missing;
    // The constructor fills missing; afterwards the code only reads empty() and report() from it.
    detail::CourseLoad load(*manager.GetSnapshot(), *args.file, [](const detail::FileSaveStatus&) {}, missing);

    if (!missing.empty()) {
        // Only one case is fatal: the load stops at courses_selected and no course is left
        // selected. That case exits with status 1. Any other missing entry is reported on standard
        // error, and generation goes on.
        if (load.GetState() == detail::course_load_state::courses_selected && load.GetSelectedCourses().empty()) {
            std::cerr << detail::all_courses_missing_message;
            return 1;
        }
        std::cerr << missing.report();
    }

    const auto numbers = select_configurations(load, args);
    const auto run = generate_and_sort(load, numbers, args);
    write_report(out, load, run, args);
    return 0;
}

} // namespace kestrix::cli
