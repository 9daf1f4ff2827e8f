#pragma once
// The "Sort Timetables" dialog: the user picks sort criteria in order of
// precedence and sorts the timetables of one configuration, watching a
// gauge and able to interrupt. Shown modally; returns wxID_OK after a
// completed sort ("Done"), wxID_CANCEL otherwise.

#include "kestrix/configuration_description.hpp"
#include "vorel/wx/GaugeProgressIndicator.hpp"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <vector>

class wxBoxSizer;
class wxButton;
class wxGauge;
class wxStaticLine;
class wxStaticText;

namespace kestrix::detail {
class CourseLoad;
}

namespace vorel::mediator {
class BackForthButtonPanel;
class ListBoxWithLabel;
} // namespace vorel::mediator

class SortTimetablesDialog : public wxDialog {
public:
    class CriteriaSelectionPanel;

    enum : int {
        ID_SORT = 4115,
        ID_CANCEL = 4116,
        ID_ADD_CRITERIA = 4295,
        ID_REMOVE_CRITERIA = 4296,
        ID_MOVE_UP = 4297,
        ID_MOVE_DOWN = 4298,
    };

    enum class State { idle, sorting, done };

    /// index: the selected configuration whose timetables are sorted;
    /// configuration: its description (for its alternate-week flag).
    SortTimetablesDialog(kestrix::detail::CourseLoad& course_load, unsigned index,
                         const kestrix::detail::configuration_description& configuration);
    ~SortTimetablesDialog() override;

    State state() const { return state_; }
    CriteriaSelectionPanel* criteria() const { return criteria_; }
    wxButton* sort_button() const { return sort_; }
    /// "&Cancel", "Interrupt" or "Done", with the state.
    wxButton* cancel_button() const { return cancel_; }
    wxGauge* gauge() const { return gauge_; }

private:
    void OnSort(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void SetCancelLabel(const wxString& label);

    wxBoxSizer* sizer_;
    wxStaticText* instructions_;
    CriteriaSelectionPanel* criteria_;
    wxStaticLine* upper_line_;
    wxButton* sort_;
    wxGauge* gauge_;
    wxStaticLine* lower_line_;
    wxButton* cancel_;
    State state_ = State::idle;
    kestrix::detail::CourseLoad& course_load_;
    unsigned index_;
    vorel::mediator::GaugeCancellableProgressIndicator indicator_;
};

class SortTimetablesDialog::CriteriaSelectionPanel : public wxPanel {
public:
    class UpDownButtonPanel;

    CriteriaSelectionPanel(wxWindow* parent, const kestrix::detail::CourseLoad& course_load, unsigned index,
                           bool has_alternating_weeks);
    ~CriteriaSelectionPanel() override;

    /// The ids of the "Selected criteria:" list, top (highest precedence)
    /// first.
    std::vector<unsigned> SelectedCriteria() const;

    vorel::mediator::ListBoxWithLabel* available() const { return available_; }
    vorel::mediator::ListBoxWithLabel* selected() const { return selected_; }
    vorel::mediator::BackForthButtonPanel* back_forth() const { return back_forth_; }
    UpDownButtonPanel* up_down() const { return up_down_; }

private:
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);
    /// Both lists this tall: the available list exactly, the selected one
    /// at least.
    void SetListHeight(int height);
    /// Makes both lists tall enough for every criterion's row, then fits the
    /// dialog; false while the rows are not laid out yet.
    bool FitListsToRows();

    wxBoxSizer* sizer_;
    vorel::mediator::ListBoxWithLabel* available_;
    vorel::mediator::BackForthButtonPanel* back_forth_;
    vorel::mediator::ListBoxWithLabel* selected_;
    UpDownButtonPanel* up_down_;
    bool has_alternating_weeks_;
    /// The number of criteria the configuration offers.
    int criterion_count_ = 0;
};

class SortTimetablesDialog::CriteriaSelectionPanel::UpDownButtonPanel : public wxPanel {
public:
    UpDownButtonPanel(wxWindow* parent, wxWindowID up_id, wxWindowID down_id);
    ~UpDownButtonPanel() override;

    wxButton* up_button() const { return up_; }
    wxButton* down_button() const { return down_; }

private:
    wxBoxSizer* sizer_;
    wxButton* up_;
    wxButton* down_;
};
