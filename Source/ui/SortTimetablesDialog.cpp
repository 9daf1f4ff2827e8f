/*
 * A modal dialog where the user picks and orders sort criteria, then sorts one configuration's
 * timetables of a course load while a gauge shows progress. CriteriaSelectionPanel holds an
 * available list and a selected list, and every item stores its criterion id as client data. Add
 * and Remove move items between the lists, Move Up and Move Down reorder the selected one, and its
 * top-to-bottom order is the precedence handed to SortTimetables. The dialog goes from idle to
 * sorting to done. A single button acts as Cancel, Interrupt or Done by state, and a window close
 * is routed to it. Once the panel is on screen, an idle handler measures the real row height and
 * makes the lists tall enough for every criterion.
 */
#include "SortTimetablesDialog.hpp"

#include "stoppable_run.hpp"
#include "text_conversion.hpp"

#include "kestrix/course_load.hpp"
#include "vorel/wx/BackForthButtonPanel.hpp"
#include "vorel/wx/ListBoxWithLabel.hpp"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

using kestrix::detail::CourseLoad;
using CriteriaSelectionPanel = SortTimetablesDialog::CriteriaSelectionPanel;
using UpDownButtonPanel = CriteriaSelectionPanel::UpDownButtonPanel;

namespace {

// The gauge's number of steps; OnSort reads it back from the gauge as the sort's progress range.
constexpr int gauge_range = 1000;

// Every list item carries its criterion id as client data.
void* AsClientData(unsigned id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }
// Reads back the id stored by AsClientData; the round trip through uintptr_t keeps the value
// unchanged.
unsigned IdOf(const wxListBox& list, unsigned item) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(list.GetClientData(item)));
}

// Moves the selected items of from to the end of to, highest index first,
// so that items moved together arrive in reverse order.
void MoveSelected(wxListBox& from, wxListBox& to) {
    wxArrayInt chosen;
    from.GetSelections(chosen);
    // The order GetSelections returns is not relied on. After sorting, items are deleted from the
    // highest index down, so the lower indexes stay valid. Example: with items 1 and 3 selected,
    // item 3 is moved first, then item 1, so they arrive in the order 3, 1.
    std::sort(chosen.begin(), chosen.end());
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const auto item = static_cast<unsigned>(*it);
        const wxString name = from.GetString(item);
        const unsigned id = IdOf(from, item);
        from.Delete(item);
        to.Append(name, AsClientData(id));
    }
}

} // namespace

SortTimetablesDialog::SortTimetablesDialog(CourseLoad& course_load, unsigned index,
                                           const kestrix::detail::configuration_description& configuration)
    : wxDialog(nullptr, wxID_ANY, "Sort Timetables", wxPoint(200, wxDefaultCoord), wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "dialog"),
      sizer_(new wxBoxSizer(wxVERTICAL)),
      instructions_(new wxStaticText(
          this, wxID_ANY,
          "Select one or more criteria by which to sort timetables, in order of precedence (highest first).",
          wxDefaultPosition, wxDefaultSize, 0, "staticText")),
      criteria_(new CriteriaSelectionPanel(this, course_load, index, configuration.has_alternating_weeks)),
      upper_line_(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL)),
      sort_(new wxButton(this, ID_SORT, "&Sort", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button")),
      gauge_(new wxGauge(this, wxID_ANY, gauge_range, wxDefaultPosition, wxDefaultSize, wxGA_SMOOTH,
                         wxDefaultValidator, "gauge")),
      lower_line_(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL)),
      cancel_(new wxButton(this, ID_CANCEL, "&Cancel", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "button")),
      course_load_(course_load), index_(index), indicator_(vorel::mediator::GaugeProgressIndicator(gauge_)) {
    sizer_->Add(instructions_, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER, 15);
    sizer_->Add(criteria_, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    sizer_->Add(upper_line_, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    sizer_->Add(sort_, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER, 5);
    sizer_->Add(gauge_, 0, wxEXPAND | wxALL, 5);
    sizer_->Add(lower_line_, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    sizer_->Add(cancel_, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER, 5);
    // The gauge starts empty.
    indicator_.Reset();
    Layout();
    SetSizer(sizer_);
    sizer_->Fit(this);
    sizer_->SetSizeHints(this);
    Bind(wxEVT_BUTTON, &SortTimetablesDialog::OnSort, this, ID_SORT);
    Bind(wxEVT_BUTTON, &SortTimetablesDialog::OnCancel, this, ID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &SortTimetablesDialog::OnClose, this);
}

SortTimetablesDialog::~SortTimetablesDialog() = default;

void SortTimetablesDialog::SetCancelLabel(const wxString& label) {
    cancel_->SetLabel(label);
    Layout();
}

void SortTimetablesDialog::OnSort(wxCommandEvent&) {
    // Ignored unless idle, so a click during or after a sort does nothing.
    if (state_ != State::idle)
        return;
    const std::vector<unsigned> ids = criteria_->SelectedCriteria();
    if (ids.empty()) {
        wxMessageBox("You must select at least one criterion.", "Error", wxOK | wxICON_INFORMATION);
        return;
    }
    // The state and the disabled button are set before the sort starts, because OnCancel can still
    // be called while it runs and decides by state_.
    state_ = State::sorting;
    sort_->Disable();
    SetCancelLabel("Interrupt");
    indicator_.Reset();
    const kestrix::detail::ProgressIndicator progress{indicator_, static_cast<unsigned>(gauge_->GetRange())};
    // The outcome decides what follows: completed leads to done, and any other outcome leads back
    // to idle.
    const auto outcome = kestrix::ui::RunStoppable([&] { course_load_.SortTimetables(index_, ids, progress); });
    if (outcome == kestrix::ui::run_outcome::completed) {
        // After a finished sort only "Done" is left to press; "Sort" stays disabled.
        state_ = State::done;
        SetCancelLabel("Done");
        return;
    }
    // Interrupted (or failed): the sort has unwound, so a new one may start.
    state_ = State::idle;
    indicator_.Reset();
    SetCancelLabel("Cancel");
    sort_->Enable();
}

void SortTimetablesDialog::OnCancel(wxCommandEvent&) {
    switch (state_) {
    case State::sorting:
        // "&Sort" stays disabled until the interrupted sort has unwound (see
        // OnSort): enabled now, it could start a second sort inside the
        // first, on the same timetables.
        if (!indicator_.StopRequested() &&
            wxMessageBox("Are you sure you want to interrupt the sorting process? The order in which timetables are "
                         "displayed will be undefined.",
                         "Warning", wxYES_NO | wxICON_WARNING, this) == wxYES)
            indicator_.RequestStop();
        break;
    // Done and Cancel both end the modal dialog, and the return code tells the caller whether a
    // sort finished.
    case State::done:
        SetReturnCode(wxID_OK);
        EndDialog(wxID_OK);
        break;
    case State::idle:
        SetReturnCode(wxID_CANCEL);
        EndDialog(wxID_CANCEL);
        break;
    }
}

void SortTimetablesDialog::OnClose(wxCloseEvent& event) {
    // Closing (the window manager's close, Alt+F4) is the dialog's own
    // button: "Cancel" before a sort, "Done" after one. A running sort is
    // stopped only through "Interrupt", never by closing.
    if (state_ == State::sorting) {
        // A close that cannot be vetoed during a sort is simply ignored; the sort keeps running.
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // A synthetic press of cancel_ is passed straight to OnCancel, so closing does whatever the
    // button does in the current state.
    wxCommandEvent press(wxEVT_BUTTON, ID_CANCEL);
    press.SetEventObject(cancel_);
    OnCancel(press);
}

CriteriaSelectionPanel::CriteriaSelectionPanel(wxWindow* parent, const CourseLoad& course_load, unsigned index,
                                               bool has_alternating_weeks)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      sizer_(new wxBoxSizer(wxHORIZONTAL)),
      available_(new vorel::mediator::ListBoxWithLabel(this, "Available criteria:",
                                                       wxLB_MULTIPLE | wxLB_SORT | wxLB_HSCROLL)),
      back_forth_(new vorel::mediator::BackForthButtonPanel(this, ID_ADD_CRITERIA, ID_REMOVE_CRITERIA)),
      selected_(new vorel::mediator::ListBoxWithLabel(this, "Selected criteria:", wxLB_HSCROLL)),
      up_down_(new UpDownButtonPanel(this, ID_MOVE_UP, ID_MOVE_DOWN)), has_alternating_weeks_(has_alternating_weeks) {
    // criterion_count_ counts the whole table before any entry is erased, so both lists are sized
    // to hold every criterion.
    std::map<unsigned, std::string> table = kestrix::detail::GetSortCriteriaTable(has_alternating_weeks_);
    criterion_count_ = static_cast<int>(table.size());
    // The load's current criteria go to the selected list in their stored order, and each one
    // found is erased from the table, so the available list gets only the rest. An id missing from
    // the table still gets a row, with an empty name.
    for (const unsigned id : course_load.GetSortCriteria(index)) {
        const auto found = table.find(id);
        selected_->list_box->Append(found == table.end() ? wxString() : kestrix::ui::ToWx(found->second),
                                    AsClientData(id));
        if (found != table.end())
            table.erase(found);
    }
    for (const auto& [id, name] : table)
        available_->list_box->Append(kestrix::ui::ToWx(name), AsClientData(id));

    // Tall enough for every criterion, by the text's height for now; once
    // shown, by the height of a row (FitListsToRows).
    wxClientDC dc(this);
    // The "blah" text height stands in for a row height until FitListsToRows can measure the real
    // one.
    SetListHeight(dc.GetTextExtent("blah").y * static_cast<int>(criterion_count_));

    sizer_->AddStretchSpacer(1);
    sizer_->Add(available_, 3, wxEXPAND);
    sizer_->Add(back_forth_, 1, wxALIGN_CENTER);
    sizer_->Add(selected_, 3, wxEXPAND);
    sizer_->Add(up_down_, 1, wxALIGN_CENTER);
    Layout();
    SetSizer(sizer_);
    sizer_->Fit(this);
    sizer_->SetSizeHints(this);

    Bind(wxEVT_BUTTON, &CriteriaSelectionPanel::OnAdd, this, ID_ADD_CRITERIA);
    Bind(wxEVT_BUTTON, &CriteriaSelectionPanel::OnRemove, this, ID_REMOVE_CRITERIA);
    Bind(wxEVT_BUTTON, &CriteriaSelectionPanel::OnMoveUp, this, ID_MOVE_UP);
    Bind(wxEVT_BUTTON, &CriteriaSelectionPanel::OnMoveDown, this, ID_MOVE_DOWN);
    Bind(wxEVT_IDLE, &CriteriaSelectionPanel::OnIdle, this);
}

CriteriaSelectionPanel::~CriteriaSelectionPanel() = default;

void CriteriaSelectionPanel::SetListHeight(int height) {
    const wxSize available_size(available_->list_box->GetBestSize().x, height);
    // The available list is fixed at this height by equal minimum and maximum; the selected list
    // gets only a minimum and can grow.
    available_->list_box->SetMinSize(available_size);
    available_->list_box->SetMaxSize(available_size);
    selected_->list_box->SetMinSize(wxSize(selected_->list_box->GetBestSize().x, height));
    available_->sizer->SetSizeHints(available_);
    selected_->sizer->SetSizeHints(selected_);
}

void CriteriaSelectionPanel::OnIdle(wxIdleEvent& event) {
    // Skip lets other idle handlers run too. The handler unbinds itself only after fitting
    // succeeds, so it keeps trying on later idle events until the lists are laid out.
    event.Skip();
    if (IsShownOnScreen() && FitListsToRows())
        Unbind(wxEVT_IDLE, &CriteriaSelectionPanel::OnIdle, this);
}

bool CriteriaSelectionPanel::FitListsToRows() {
    // A list's rows are taller than their text: find their height from
    // where the first two items of a list lie.
    int row = 0;
    for (const wxListBox* list : {available_->list_box, selected_->list_box}) {
        // At least two items are needed. If neither list has two, no row height is found, false is
        // returned and the next idle event tries again.
        if (list->GetCount() < 2)
            continue;
        int first = -1;
        const int bottom = list->GetClientSize().y;
        // Scans pixel rows at x = 2 and stops once item 1 is found. Example: item 0 first hit at y
        // = 1 and item 1 at y = 19 gives a row height of 18.
        for (int y = 0; y < bottom && row == 0; ++y) {
            const int item = list->HitTest(wxPoint(2, y));
            if (item == 0 && first < 0)
                first = y;
            else if (item == 1 && first >= 0)
                row = y - first;
        }
        if (row > 0)
            break;
    }
    if (row == 0)
        return false; // not laid out yet
    wxListBox* list = available_->list_box;
    // Rows for every criterion plus the list's border, which is the outer height minus the client
    // height. Example: row 18, 6 criteria and a 4-pixel border give 112.
    const int height = row * criterion_count_ + (list->GetSize().y - list->GetClientSize().y);
    // Never shrinks the lists: a list that is already tall enough is left as it is.
    if (height <= list->GetSize().y)
        return true;
    SetListHeight(height);
    sizer_->SetSizeHints(this);
    // The dialog's sizer is refreshed too, so the dialog's minimum size grows with the lists.
    wxWindow* dialog = wxGetTopLevelParent(this);
    dialog->GetSizer()->SetSizeHints(dialog);
    return true;
}

std::vector<unsigned> CriteriaSelectionPanel::SelectedCriteria() const {
    std::vector<unsigned> ids;
    const wxListBox& list = *selected_->list_box;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        ids.push_back(IdOf(list, i));
    return ids;
}

void CriteriaSelectionPanel::OnAdd(wxCommandEvent&) { MoveSelected(*available_->list_box, *selected_->list_box); }

void CriteriaSelectionPanel::OnRemove(wxCommandEvent&) {
    MoveSelected(*selected_->list_box, *available_->list_box);
}

void CriteriaSelectionPanel::OnMoveUp(wxCommandEvent&) {
    wxListBox& list = *selected_->list_box;
    // Moves only the item GetSelection reports. The item is deleted and reinserted one index
    // higher in the list with the same id, and stays selected.
    const int i = list.GetSelection();
    if (i == wxNOT_FOUND || i == 0)
        return;
    const wxString name = list.GetString(static_cast<unsigned>(i));
    const unsigned id = IdOf(list, static_cast<unsigned>(i));
    list.Delete(static_cast<unsigned>(i));
    list.Insert(name, static_cast<unsigned>(i - 1), AsClientData(id));
    list.SetSelection(i - 1);
}

void CriteriaSelectionPanel::OnMoveDown(wxCommandEvent&) {
    wxListBox& list = *selected_->list_box;
    const int i = list.GetSelection();
    // The last item cannot move down; adding 1 after converting to unsigned keeps the comparison
    // with GetCount unsigned.
    if (i == wxNOT_FOUND || static_cast<unsigned>(i) + 1 >= list.GetCount())
        return;
    const wxString name = list.GetString(static_cast<unsigned>(i));
    const unsigned id = IdOf(list, static_cast<unsigned>(i));
    list.Delete(static_cast<unsigned>(i));
    list.Insert(name, static_cast<unsigned>(i + 1), AsClientData(id));
    list.SetSelection(i + 1);
}

UpDownButtonPanel::UpDownButtonPanel(wxWindow* parent, wxWindowID up_id, wxWindowID down_id)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      sizer_(new wxBoxSizer(wxVERTICAL)),
      up_(new wxButton(this, up_id, "Move &Up", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button")),
      down_(new wxButton(this, down_id, "Move &Down", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         "button")) {
    // The 20-pixel top border lowers the buttons within the panel.
    sizer_->Add(up_, 0, wxTOP | wxALIGN_CENTER, 20);
    sizer_->Add(down_, 0, wxALL, 5);
    SetSizer(sizer_);
    sizer_->SetSizeHints(this);
    sizer_->Fit(this);
}

UpDownButtonPanel::~UpDownButtonPanel() = default;
