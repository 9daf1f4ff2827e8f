#include "CourseSelectionWizard.hpp"

#include "kestrix/course_load.hpp"

#include <wx/msgdlg.h>

// The wizard's pages are not built yet: running it says so. Finished means
// what it means for the real wizard, timetables generated; with no pages to
// choose anything on, that is not the case and the main window closes the
// course load again.

CourseSelectionWizard::CourseSelectionWizard(wxWindow* parent, kestrix::detail::TimetableManager* manager,
                                             kestrix::detail::CourseLoad& course_load,
                                             const std::optional<ConfigurationList>& configurations)
    : parent_(parent), manager_(manager), course_load_(course_load), configurations_(configurations) {}

bool CourseSelectionWizard::Run() {
    wxMessageBox("The course selection wizard is not available yet.");
    return course_load_.GetState() == kestrix::detail::course_load_state::timetables_generated;
}
