#include "CourseSelectionWizard.hpp"

#include <wx/msgdlg.h>

// The wizard's pages are not built yet: running it says so and counts as a
// cancelled wizard, so the main window closes the course load again.

CourseSelectionWizard::CourseSelectionWizard(wxWindow* parent, kestrix::detail::TimetableManager* manager,
                                             kestrix::detail::CourseLoad& course_load,
                                             const std::optional<ConfigurationList>& configurations)
    : parent_(parent), manager_(manager), course_load_(course_load), configurations_(configurations) {}

bool CourseSelectionWizard::Run() {
    wxMessageBox("The course selection wizard is not available yet.");
    return false;
}
