#pragma once
// The timetable display of the main window: a notebook with one page per
// selected configuration of a course load whose timetables are generated,
// each page showing one timetable at a time with the controls to step
// through, sort and explain them; and, while shown, an "&Actions" menu
// before "&Help". Not a window itself: it builds its windows on the main
// window's main panel. The nested window classes are in
// TimetableViewerPanels.hpp.

#include <wx/event.h>

#include <vector>

class wxBoxSizer;
class wxFrame;
class wxMenu;
class wxNotebook;
class wxWindow;

namespace kestrix::detail {
class CourseLoad;
}

class TimetableViewer : public wxEvtHandler {
public:
    class ConfigurationViewPanel;

    /// Window and command ids of the display.
    enum : int {
        ID_ACTIONS_SORT = 3177,
        ID_SORT_TIMETABLES = 3265,
        ID_VIEW_CONFLICTS = 3266,
        ID_PREVIOUS_TIMETABLE = 3529,
        ID_NEXT_TIMETABLE = 3530,
    };

    /// parent and sizer: where the display goes (the main panel and its
    /// sizer); frame: the main window, whose menu bar carries the display's
    /// menu; change_courses_id: the id its "&Change courses..." buttons carry.
    TimetableViewer(wxWindow* parent, wxBoxSizer* sizer, wxFrame* frame, wxWindowID change_courses_id);
    ~TimetableViewer() override;

    /// Shows the timetables of a course load in the timetables_generated
    /// state, which must outlive the display (until ClearDisplay).
    void DisplayTimetables(kestrix::detail::CourseLoad& course_load);
    /// Removes the display and its menu.
    void ClearDisplay();
    bool IsDisplayed() const { return displayed_; }

    /// The configuration notebook (null while nothing is displayed) and its
    /// pages in order.
    wxNotebook* GetNotebook() const { return notebook_; }
    const std::vector<ConfigurationViewPanel*>& GetPanels() const { return panels_; }

private:
    /// Actions > Sort timetables...: the sort of the selected page.
    void OnSortMenu(wxCommandEvent& event);
    void ReportInconsistency() const;

    bool displayed_ = false;
    /// Owned by the viewer while detached, by the menu bar while attached.
    wxMenu* actions_menu_;
    wxWindow* parent_;
    wxBoxSizer* sizer_;
    wxFrame* frame_;
    wxNotebook* notebook_ = nullptr;
    std::vector<ConfigurationViewPanel*> panels_;
    wxWindowID change_courses_id_;
};
