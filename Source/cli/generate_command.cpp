// kestrix-cli generate: opens a course load file and generates its stored
// configurations.
#include "commands.hpp"
#include "data_directory.hpp"
#include "timetable_run.hpp"

#include "course_load/course_load_state.hpp"
#include "timetable_manager/course_load.hpp"
#include "timetable_manager/timetable_manager.hpp"

#include <iostream>
#include <string>
#include <vector>

namespace kestrix::cli {

namespace {

/// Collects what the file names but the data no longer has, and lets
/// reading go on without it, as the main window does.
class missing_entries : public detail::CourseLoad::IErrorHandler {
public:
    bool CourseNotFound(const std::string& key) override {
        courses.push_back(key);
        return false;
    }
    bool OfferingNotFound(const detail::offering_record& offering) override {
        offerings.push_back(detail::to_string(offering));
        return false;
    }

    /// The main window's message about the entries that were dropped.
    std::string report() const {
        std::string text;
        if (!offerings.empty()) {
            text += "The following offerings could not be found in the current timetable data.\n"
                    "Possibly these offerings were cancelled since the time the course load was saved.\n"
                    "Configurations containing these offerings have been removed from the course load.\n\n";
            for (const auto& entry : offerings)
                text += "\t" + entry + "\n";
        }
        if (!offerings.empty() && !courses.empty())
            text += "\n";
        if (!courses.empty()) {
            text += "The following courses could not be found in the current timetable data.\n"
                    "Possibly these courses were cancelled since the time the course load was saved.\n"
                    "These courses have been removed from the course load.\n\n";
            for (const auto& entry : courses)
                text += "\t" + entry + "\n";
        }
        return text;
    }

    std::vector<std::string> courses;
    std::vector<std::string> offerings;
};

} // namespace

int run_generate(const arguments& args, std::ostream& out) {
    auto& manager = open_data_directory(args);
    missing_entries missing;
    detail::CourseLoad load(*manager.GetSnapshot(), *args.file, [](const detail::FileSaveStatus&) {}, missing);

    if (!missing.courses.empty() || !missing.offerings.empty()) {
        if (load.GetState() == detail::course_load_state::courses_selected && load.GetSelectedCourses().empty()) {
            std::cerr << "None of the courses specified in the course load file could be found\n"
                         "in the current timetable data. Possibly they were all cancelled.\n";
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
