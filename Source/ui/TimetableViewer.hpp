#pragma once
// The timetable display of the main window: shows the generated timetables
// of a course load. Not a window itself; it builds its windows on the main
// window's main panel.

#include <wx/event.h>

class wxBoxSizer;
class wxFrame;
class wxWindow;

namespace kestrix::detail {
class CourseLoad;
}

class TimetableViewer : public wxEvtHandler {
public:
    /// parent and sizer: where the display goes (the main panel and its
    /// sizer); frame: the main window, whose menu bar carries the display's
    /// menu; change_courses_id: the id its "&Change courses..." buttons carry.
    TimetableViewer(wxWindow* parent, wxBoxSizer* sizer, wxFrame* frame, wxWindowID change_courses_id);
    ~TimetableViewer() override;

    /// Shows the timetables of a course load in the timetables_generated state.
    void DisplayTimetables(kestrix::detail::CourseLoad& course_load);
    /// Removes the display.
    void ClearDisplay();
    bool IsDisplayed() const { return displayed_; }

private:
    bool displayed_ = false;
    wxWindow* parent_;
    wxBoxSizer* sizer_;
    wxFrame* frame_;
    wxWindowID change_courses_id_;
};
