/*
 * Builds and tears down the timetable display on the main window's panel, and adds or removes the
 * Actions menu in the frame's menu bar. DisplayTimetables and ClearDisplay have to alternate:
 * displayed_ records which one ran last, and a call out of turn only shows the inconsistency
 * message and changes nothing. The Sort menu command is passed on to whichever configuration page
 * is selected.
 */
#include "TimetableViewer.hpp"

#include "TimetableViewerPanels.hpp"
#include "text_conversion.hpp"

#include "kestrix/build_settings.hpp"
#include "kestrix/course_load.hpp"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

TimetableViewer::TimetableViewer(wxWindow* parent, wxBoxSizer* sizer, wxFrame* frame, wxWindowID change_courses_id)
    : actions_menu_(new wxMenu()), parent_(parent), sizer_(sizer), frame_(frame),
      change_courses_id_(change_courses_id) {
    // The "\tF4" suffix makes F4 the accelerator. Menu commands are sent to the frame that owns
    // the menu bar, so the handler is bound on the frame with this viewer as its receiver.
    actions_menu_->Append(ID_ACTIONS_SORT, "&Sort timetables...\tF4",
                          "Sort generated timetables by various criteria for the current configuration");
    frame_->Bind(wxEVT_MENU, &TimetableViewer::OnSortMenu, this, ID_ACTIONS_SORT);
}

TimetableViewer::~TimetableViewer() {
    // Attached, the menu belongs to the menu bar.
    if (!displayed_)
        delete actions_menu_;
}

void TimetableViewer::ReportInconsistency() const {
    wxMessageBox("This shouldn't have happened! Please report this bug to " +
                     kestrix::ui::ToWx(kestrix::detail::build_settings::contact_address()) + "!",
                 "Message", wxOK | wxCENTRE);
}

void TimetableViewer::DisplayTimetables(kestrix::detail::CourseLoad& course_load) {
    if (displayed_) {
        ReportInconsistency();
        return;
    }
    // The notebook has to exist before the panels, which are created as its children; destroying
    // it in the catch below also destroys any pages already added.
    notebook_ = new wxNotebook(parent_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP, "notebook");
    try {
        const unsigned count = course_load.GetSelectedConfigurationCount();
        for (unsigned i = 0; i < count; ++i) {
            auto* panel = new ConfigurationViewPanel(notebook_, course_load, i, change_courses_id_);
            panels_.push_back(panel);
            notebook_->AddPage(panel, wxString::Format("Configuration %u", i + 1), false);
        }
    } catch (...) {
        // Nothing half-built stays behind.
        notebook_->Destroy();
        notebook_ = nullptr;
        panels_.clear();
        throw;
    }
    // With no selected configuration the notebook stays empty and no page is selected.
    if (notebook_->GetPageCount() > 0)
        notebook_->SetSelection(0);

    sizer_->Add(notebook_, 1, wxEXPAND | wxALL, 6);
    sizer_->Layout();
    // Fit grows the frame to hold the new notebook, and SetSizeHints keeps the frame from
    // shrinking below that.
    sizer_->Fit(frame_);
    sizer_->SetSizeHints(frame_);

    // Before the last menu, "&Help".
    wxMenuBar* bar = frame_->GetMenuBar();
    const size_t count = bar->GetMenuCount();
    // With two menus, count is 2 and the menu goes in at position 1, before the last one; on an
    // empty bar it goes in at 0.
    bar->Insert(count > 0 ? count - 1 : 0, actions_menu_, "&Actions");
    displayed_ = true;
}

void TimetableViewer::ClearDisplay() {
    if (!displayed_) {
        ReportInconsistency();
        return;
    }
    // Detached first so the sizer keeps no item for the destroyed window; the panel pointers die
    // with their notebook.
    sizer_->Detach(notebook_);
    notebook_->Destroy();
    notebook_ = nullptr;
    panels_.clear();
    displayed_ = false;

    // The menu DisplayTimetables inserted, wherever it is now.
    wxMenuBar* bar = frame_->GetMenuBar();
    // Looked up by pointer because the menu's position may have changed since it was inserted.
    // Remove takes the menu off the bar without deleting it, so it returns to the viewer, which
    // the destructor relies on.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == actions_menu_) {
            bar->Remove(i);
            break;
        }
}

void TimetableViewer::OnSortMenu(wxCommandEvent&) {
    if (!displayed_ || notebook_ == nullptr)
        return;
    // GetSelection gives wxNOT_FOUND when the notebook has no page, and the bound check keeps the
    // index inside panels_.
    const int selected = notebook_->GetSelection();
    if (selected == wxNOT_FOUND || static_cast<size_t>(selected) >= panels_.size())
        return;
    panels_[static_cast<size_t>(selected)]->SortTimetables();
}
