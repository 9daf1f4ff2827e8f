#pragma once
// Course loads of the test data (tests/fixtures/cli/data) for the timetable
// display, written as course load files: each line names a course and its
// term in every stored configuration ("CHM247H1FS": fall in the first, spring
// in the second).

#include "gui_harness.hpp"

#include "TimetableViewerPanels.hpp"

#include <string>

namespace kestrix::gui_test {

/// Three configurations of CHM247H1, PHY131H1 and ECO101H1 with 2, 1 and 1
/// timetables.
inline const std::string three_configurations = "CLD3\ncourses_artsci.txt\tCHM247H1FSS\n"
                                                "courses_artsci.txt\tPHY131H1FFF\n"
                                                "courses_artsci.txt\tECO101H1SFS\n";
/// MAT137Y1 and HIS101H1: one configuration of 8 timetables.
inline const std::string eight_timetables = "CLD3\ncourses_artsci.txt\tMAT137Y1Y\ncourses_artsci.txt\tHIS101H1S\n";
/// BIO120H1, whose practicals meet every other week, with CHM247H1: one
/// configuration with alternating weeks and 4 timetables.
inline const std::string alternating_weeks = "CLD3\ncourses_artsci.txt\tBIO120H1F\ncourses_artsci.txt\tCHM247H1F\n";
/// CHM247H1 and HIS101H1 in the spring, whose lectures clash: no timetable.
inline const std::string no_timetable = "CLD3\ncourses_artsci.txt\tCHM247H1S\ncourses_artsci.txt\tHIS101H1S\n";

/// The real main window showing the timetables of the course load file with
/// this text, all its configurations generated, as after a finished wizard.
class ShownCourseLoad {
public:
    explicit ShownCourseLoad(const std::string& file_text);

    GUIShell& shell() const { return *shell_; }
    kestrix::detail::CourseLoad& load() const;
    /// The display's page of a configuration (from 0).
    TimetableViewer::ConfigurationViewPanel& panel(unsigned configuration) const;

private:
    ShellSession shell_;
};

} // namespace kestrix::gui_test
