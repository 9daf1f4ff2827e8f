#include "course_load_files.hpp"

#include "support/temp_dir.hpp"

namespace kestrix::gui_test {

void ShowCourseLoad(GUIShell& shell, const std::string& file_text) {
    kestrix::test::temp_dir files;
    ASSERT_TRUE(shell.OpenCourseLoadInBackend(files.write("load.cld", file_text).string()));
    DisplayOpenedCourseLoad(shell);
    ASSERT_TRUE(shell.GetTimetableViewer().IsDisplayed());
}

} // namespace kestrix::gui_test
