#include "TimetableViewer.hpp"

#include "timetable_manager/course_load.hpp"

#include <wx/msgdlg.h>

// The drawn display is not built yet: this body keeps the displayed state
// the main window relies on and says plainly that nothing is drawn.

TimetableViewer::TimetableViewer(wxWindow* parent, wxBoxSizer* sizer, wxFrame* frame, wxWindowID change_courses_id)
    : parent_(parent), sizer_(sizer), frame_(frame), change_courses_id_(change_courses_id) {}

TimetableViewer::~TimetableViewer() = default;

void TimetableViewer::DisplayTimetables(kestrix::detail::CourseLoad& course_load) {
    displayed_ = true;
    wxMessageBox(wxString::Format("The timetable viewer is not available yet.\n%u configuration(s) with timetables "
                                  "were generated but cannot be shown.",
                                  course_load.GetSelectedConfigurationCount()));
}

void TimetableViewer::ClearDisplay() { displayed_ = false; }
