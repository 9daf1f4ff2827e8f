/*
 * Builds the windows of one configuration's page: a timetable view with an inner notebook of term
 * pages, an upright separator, and a navigation column. NavigationBar is what changes the display:
 * ShowTimetable fetches a timetable from the course load, relabels the inner notebook's tabs and
 * hands each TimetablePageViewPanel a pointer to one of its pages, which OnDraw then paints. The
 * sort and conflicts buttons live in the navigation column but are handled by
 * ConfigurationViewPanel, which runs the sort dialog and afterwards has the bar show the first
 * timetable again.
 */
#include "TimetableViewerPanels.hpp"

#include "ActivityConfigurationPanel.hpp"
#include "SortTimetablesDialog.hpp"
#include "incomplete_timetables.hpp"
#include "text_conversion.hpp"

#include "kestrix-ui/timetable_painter.hpp"
#include "kestrix/course_load.hpp"
#include "kestrix/decoded_timetable.hpp"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <optional>
#include <utility>

using kestrix::detail::CourseLoad;
using ConfigurationViewPanel = TimetableViewer::ConfigurationViewPanel;
using TimetableViewPanel = ConfigurationViewPanel::TimetableViewPanel;
using TimetablePageViewPanel = TimetableViewPanel::TimetablePageViewPanel;
using NavigationPanel = ConfigurationViewPanel::NavigationPanel;
using NavigationBar = NavigationPanel::NavigationBar;

namespace {

// Tab title of every inner page until a timetable is shown; with no timetable it stays.
constexpr const char* no_timetable_title = "(no timetable)";

} // namespace

// The initializer list depends on member declaration order: configuration_ comes before
// timetable_view_ and navigation_, which read it, and timetable_view_ before navigation_, which
// receives it.
ConfigurationViewPanel::ConfigurationViewPanel(wxWindow* parent, CourseLoad& course_load, unsigned index,
                                               wxWindowID change_courses_id)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      course_load_(course_load), index_(index), configuration_(course_load.DescribeSelectedConfiguration(index)),
      sizer_(new wxBoxSizer(wxHORIZONTAL)),
      timetable_view_(new TimetableViewPanel(this, course_load, index, configuration_.has_alternating_weeks)),
      separator_(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL)),
      navigation_(new NavigationPanel(this, timetable_view_, course_load, index, configuration_, change_courses_id,
                                      ID_SORT_TIMETABLES, ID_VIEW_CONFLICTS)) {
    // The separator stands upright between the two parts: a horizontal line
    // stretched to their height is drawn astray, across the navigation
    // column.
    sizer_->Add(timetable_view_, 56, wxEXPAND | wxALL, 6);
    // Space is shared 56 : 1 : 21, so with about 780 pixels to divide the timetable view gets
    // roughly 560 and the navigation column roughly 210.
    sizer_->Add(separator_, 1, wxEXPAND | wxALL, 6);
    sizer_->Add(navigation_, 21, wxEXPAND | wxALL, 6);
    Layout();
    SetSizer(sizer_);
    sizer_->Fit(this);
    sizer_->SetSizeHints(this);
    // Replaces the minimum that SetSizeHints took from the sizer with the smaller sum computed by
    // DoGetBestSize.
    SetMinSize(DoGetBestSize());
    // Command events from the navigation column's buttons travel up the parent chain to this
    // panel, where they are caught by id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SortTimetables(); }, ID_SORT_TIMETABLES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ViewConflicts(); }, ID_VIEW_CONFLICTS);
}

ConfigurationViewPanel::~ConfigurationViewPanel() = default;

// Parts side by side: widths add up and the tallest part sets the height. Minimums of 300 x 250,
// 14 x 20 and 180 x 400 give 494 x 400.
wxSize ConfigurationViewPanel::DoGetBestSize() const {
    wxSize best(0, 0);
    for (const wxSizerItem* item : sizer_->GetChildren()) {
        const wxSize needed = item->GetMinSizeWithBorder();
        best.x += needed.x;
        best.y = std::max(best.y, needed.y);
    }
    return best;
}

void ConfigurationViewPanel::SortTimetables() {
    // Without a completed sort the result stays wxID_CANCEL; the block ends the dialog's life
    // before the display is updated.
    int result = wxID_CANCEL;
    {
        SortTimetablesDialog dialog(course_load_, index_, configuration_);
        result = dialog.ShowModal();
    }
    // ShowTimetable needs i < count, so with no timetable the rewind is skipped.
    if (result == wxID_OK && course_load_.GetTimetableCount(index_) > 0)
        navigation_->bar()->ShowTimetable(0);
}

void ConfigurationViewPanel::ViewConflicts() {
    // One line per conflicting pair; with no pairs only this heading is shown.
    wxString text = "The following pairs of meeting sections conflict:\n";
    for (const auto& [first, second] : course_load_.GetConflicts(index_))
        text += kestrix::ui::ToWx(first) + " and " + kestrix::ui::ToWx(second) + "\n";
    wxMessageBox(text, "Conflicts", wxICON_INFORMATION);
}

TimetableViewPanel::TimetableViewPanel(wxWindow* parent, const CourseLoad& course_load, unsigned index,
                                       bool alternating_weeks)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      drawer_(course_load, index), sizer_(new wxBoxSizer(wxVERTICAL)),
      notebook_(new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP, "notebook")) {
    // Four pages when weeks alternate, else two; ShowTimetable fills at most this many.
    const int page_count = alternating_weeks ? 4 : 2;
    for (int i = 0; i < page_count; ++i) {
        // The colours come from drawer_, which is declared, and so built, before notebook_ and
        // pages_.
        auto* page = new TimetablePageViewPanel(notebook_, drawer_.colours());
        pages_.push_back(page);
        notebook_->AddPage(page, no_timetable_title, false);
    }
    notebook_->SetSelection(0);
    sizer_->Add(notebook_, 1, wxEXPAND | wxALL, 6);
    Layout();
    SetSizer(sizer_);
    sizer_->Fit(this);
    sizer_->SetSizeHints(this);
}

TimetableViewPanel::~TimetableViewPanel() = default;

TimetablePageViewPanel::TimetablePageViewPanel(wxWindow* parent, kestrix_ui::detail::colour_map colours)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel"),
      colours_(std::move(colours)) {
    // The canvas is scrolled 10 pixels per scroll unit in both directions.
    SetVirtualSize(kestrix_ui::detail::canvas_width, kestrix_ui::detail::canvas_height);
    SetScrollRate(10, 10);
    // A scrolled window would ask for its whole canvas, and the display
    // would not fit the main window's 700 x 500: it scrolls instead.
    SetMinSize(wxSize(2 * kestrix_ui::detail::column_width, 3 * kestrix_ui::detail::row_height));
}

TimetablePageViewPanel::~TimetablePageViewPanel() = default;

// wxScrolledWindow calls this with the device context already shifted for the scroll position, so
// the page is drawn in canvas coordinates.
void TimetablePageViewPanel::OnDraw(wxDC& dc) { kestrix_ui::detail::DrawTimetablePage(dc, page_, colours_); }

NavigationPanel::NavigationPanel(wxWindow* parent, TimetableViewPanel* timetable_view, CourseLoad& course_load,
                                 unsigned index, const kestrix::detail::configuration_description& configuration,
                                 wxWindowID change_courses_id, wxWindowID sort_id, wxWindowID conflicts_id)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      timetable_count_(course_load.GetTimetableCount(index)), sizer_(new wxBoxSizer(wxVERTICAL)),
      configuration_box_(new ActivityConfigurationPanel(this, configuration, "Current Configuration")),
      change_courses_(new wxButton(this, change_courses_id, "&Change courses...", wxDefaultPosition, wxDefaultSize,
                                   0, wxDefaultValidator, "button")),
      current_timetable_(new wxStaticText(this, wxID_ANY, "Current Timetable", wxDefaultPosition, wxDefaultSize, 0,
                                          "staticText")),
      bar_(new NavigationBar(this, course_load, index, timetable_view)),
      sort_(new wxButton(this, sort_id, "&Sort Timetables...", wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, "button")),
      timetable_view_(timetable_view) {
    // The stretch spacers of proportion 1 share the spare height evenly, so the groups between
    // them stay spread out as the column grows.
    sizer_->AddStretchSpacer(1);
    sizer_->Add(configuration_box_, 0, wxALL | wxALIGN_CENTER, 6);
    sizer_->Add(change_courses_, 0, wxTOP | wxALIGN_CENTER, 10);
    sizer_->AddStretchSpacer(1);
    sizer_->Add(current_timetable_, 0, wxALIGN_CENTER);
    sizer_->Add(bar_, 0, wxALIGN_CENTER);
    // A run short of memory kept only part of this configuration's timetables.
    if (const std::string mark = kestrix::ui::IncompleteConfigurationMark(course_load, index); !mark.empty()) {
        incomplete_ = new wxStaticText(this, wxID_ANY, kestrix::ui::ToWx(mark), wxDefaultPosition, wxDefaultSize,
                                       wxALIGN_CENTRE_HORIZONTAL, "staticText");
        incomplete_->SetForegroundColour(*wxRED);
        // Wrapped at the configuration box's width so the mark does not widen the column.
        incomplete_->Wrap(configuration_box_->GetBestSize().x);
        sizer_->Add(incomplete_, 0, wxTOP | wxALIGN_CENTER, 5);
    }
    sizer_->AddStretchSpacer(1);
    sizer_->Add(sort_, 0, wxBOTTOM | wxALIGN_CENTER, 5);
    // The button exists only when no timetable was generated; otherwise conflicts_ stays null.
    if (timetable_count_ == 0) {
        conflicts_ = new wxButton(this, conflicts_id, "&View Conflicts...", wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "button");
        sizer_->Add(conflicts_, 0, wxTOP | wxALIGN_CENTER, 5);
    }
    sizer_->AddStretchSpacer(1);
    Layout();
    SetSizer(sizer_);
    sizer_->Fit(this);
    sizer_->SetSizeHints(this);
}

NavigationPanel::~NavigationPanel() = default;

NavigationBar::NavigationBar(wxWindow* parent, CourseLoad& course_load, unsigned index,
                             TimetableViewPanel* timetable_view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      course_load_(course_load), index_(index), count_(course_load.GetTimetableCount(index)),
      sizer_(new wxBoxSizer(wxHORIZONTAL)),
      previous_(new wxButton(this, ID_PREVIOUS_TIMETABLE, "<--", wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "button")),
      position_(new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "staticText")),
      next_(new wxButton(this, ID_NEXT_TIMETABLE, "-->", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         "button")),
      timetable_view_(timetable_view) {
    // Spare width goes 2 : 1 : 1 : 2 to the previous button, the two spacers and the next button;
    // the position text keeps its own width.
    sizer_->Add(previous_, 2, wxALIGN_CENTER);
    sizer_->AddStretchSpacer(1);
    sizer_->Add(position_, 0, wxALIGN_CENTER);
    sizer_->AddStretchSpacer(1);
    sizer_->Add(next_, 2, wxALIGN_CENTER);
    Layout();
    SetSizer(sizer_);
    sizer_->Fit(this);
    sizer_->SetSizeHints(this);
    Bind(wxEVT_BUTTON, &NavigationBar::OnPrevious, this, ID_PREVIOUS_TIMETABLE);
    Bind(wxEVT_BUTTON, &NavigationBar::OnNext, this, ID_NEXT_TIMETABLE);
    // With no timetable nothing is shown: current_ stays -1, the position text stays empty and
    // both arrows do nothing.
    if (count_ > 0)
        ShowTimetable(0);
}

NavigationBar::~NavigationBar() = default;

void NavigationBar::ShowTimetable(std::uint64_t i) {
    // Kept signed so that -1 can mean no timetable shown.
    current_ = static_cast<std::int64_t>(i);
    const auto& timetable = course_load_.GetTimetable(index_, i);
    wxNotebook* notebook = timetable_view_->notebook();
    const auto& pages = timetable_view_->pages();
    // Stops at the shorter of the timetable's pages and the view's pages.
    for (std::size_t j = 0; j < timetable.pages.size() && j < pages.size(); ++j) {
        const auto& page = timetable.pages[j];
        // A week is passed to the label only for a page that alternates.
        const std::optional<int> week = page.alternating ? std::optional<int>(page.week) : std::nullopt;
        notebook->SetPageText(j, kestrix::ui::ToWx(kestrix::detail::term_label(static_cast<int>(page.term), week)));
        // Each view page keeps a pointer into the course load's timetable, so that timetable has
        // to outlive its display.
        pages[j]->SetPage(&page);
    }
    // Repaints so the pages draw from their new pointers.
    timetable_view_->Refresh(true);
    // Shown one-based: i = 0 of 5 timetables reads "1 of 5".
    position_->SetLabel(wxString::Format("%llu of %llu", static_cast<unsigned long long>(i + 1),
                                         static_cast<unsigned long long>(count_)));
    // Laid out again because the new label may change the text's width.
    Layout();
}

void NavigationBar::OnPrevious(wxCommandEvent&) {
    if (current_ < 0)
        return;
    // Steps back, wrapping from the first to the last: with 5 timetables, current 0 goes to 4.
    ShowTimetable(current_ == 0 ? count_ - 1 : static_cast<std::uint64_t>(current_) - 1);
}

void NavigationBar::OnNext(wxCommandEvent&) {
    if (current_ < 0)
        return;
    const auto next = static_cast<std::uint64_t>(current_) + 1;
    // Steps forward, wrapping past the end: with 5 timetables, current 4 gives next 5, which
    // equals count, so 0 is shown.
    ShowTimetable(next == count_ ? 0 : next);
}
