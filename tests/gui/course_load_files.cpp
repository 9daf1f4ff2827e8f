/*
 * Opens a course load file's text in the session's backend, shows it in the timetable viewer, and
 * gives access to the loaded course load and to each configuration's panel.
 */
#include "course_load_files.hpp"

#include "kestrix/course_load.hpp"
#include "support/temp_dir.hpp"

namespace kestrix::gui_test {

ShownCourseLoad::ShownCourseLoad(const std::string& file_text) {
    kestrix::test::temp_dir files;
    EXPECT_TRUE(shell_->OpenCourseLoadInBackend(files.write("load.cld", file_text).string()));
    DisplayOpenedCourseLoad(*shell_);
    EXPECT_TRUE(shell_->GetTimetableViewer().IsDisplayed());
}

kestrix::detail::CourseLoad& ShownCourseLoad::load() const { return *shell_->GetCourseLoad(); }

TimetableViewer::ConfigurationViewPanel& ShownCourseLoad::panel(unsigned configuration) const {
    // at() throws std::out_of_range for a configuration past the last panel.
    return *shell_->GetTimetableViewer().GetPanels().at(configuration);
}

} // namespace kestrix::gui_test
