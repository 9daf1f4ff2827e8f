// kestrix-cli plan: the course selection wizard's path without a window.
#include "commands.hpp"
#include "data_directory.hpp"
#include "timetable_run.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"
#include "kestrix/timetable_manager.hpp"

namespace kestrix::cli {

int run_plan(const arguments& args, std::ostream& out) {
    using detail::course_load_state;
    auto& manager = open_data_directory(args);
    detail::CourseLoad load(*manager.GetSnapshot(), [](const detail::FileSaveStatus&) {});

    // Step 1: the study session; step 2: the courses.
    load.SelectStudySession(find_study_session(load.GetStudySessions(), args.session));
    load.SelectCourses(args.courses);

    // The hints page. When no selected course needs a term choice the load
    // has already gone on to its single configuration; a hint then names a
    // course that cannot take one, and the course load says so.
    if (!args.terms.empty()) {
        if (load.GetState() == course_load_state::configs_selected)
            load.UnselectConfigurations();
        for (const auto& hint : args.terms)
            load.SpecifySession(hint.code, hint.term == 'F' ? detail::session_type::fall : detail::session_type::spring);
    }
    if (load.GetState() == course_load_state::courses_selected)
        load.ComputeConfigurations();

    // Step 3: the configurations; step 4: generation.
    const auto numbers = select_configurations(load, args);
    const auto run = generate_and_sort(load, numbers, args);
    if (args.output)
        load.Save(*args.output);
    write_report(out, load, run, args);
    return 0;
}

} // namespace kestrix::cli
