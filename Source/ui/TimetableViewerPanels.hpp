#pragma once
// The windows of the timetable display, nested in TimetableViewer:
//
//   ConfigurationViewPanel            one notebook page per configuration
//     TimetableViewPanel              inner notebook of term (and week) pages
//       TimetablePageViewPanel        draws one page of the shown timetable
//     NavigationPanel                 configuration box and buttons
//       NavigationBar                 "<--", "i of n", "-->"
//
// Every panel reads the course load, which outlives the display.

#include "TimetableViewer.hpp"

#include "kestrix-ui/timetable_drawer.hpp"
#include "kestrix/configuration_description.hpp"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <vector>

class ActivityConfigurationPanel;
class wxBoxSizer;
class wxButton;
class wxNotebook;
class wxStaticLine;
class wxStaticText;

namespace kestrix::detail {
struct timetable_page;
}

class TimetableViewer::ConfigurationViewPanel : public wxPanel {
public:
    class TimetableViewPanel;
    class NavigationPanel;

    ConfigurationViewPanel(wxWindow* parent, kestrix::detail::CourseLoad& course_load, unsigned index,
                           wxWindowID change_courses_id);
    ~ConfigurationViewPanel() override;

    /// Runs the sort dialog for this configuration; after a completed sort
    /// the first timetable is shown.
    void SortTimetables();
    /// Lists the conflicting pairs of meeting sections in a message box.
    void ViewConflicts();

    unsigned index() const { return index_; }
    const kestrix::detail::configuration_description& configuration() const { return configuration_; }
    TimetableViewPanel* timetable_view() const { return timetable_view_; }
    NavigationPanel* navigation() const { return navigation_; }

protected:
    /// The sum of the parts' minimum widths, also the panel's minimum. The
    /// box sizer's own minimum keeps the 56 : 1 : 21 proportions even at the
    /// smallest size, which with the navigation column's width would make
    /// the display wider than the main window's 700 pixels.
    wxSize DoGetBestSize() const override;

private:
    kestrix::detail::CourseLoad& course_load_;
    unsigned index_;
    kestrix::detail::configuration_description configuration_;
    wxBoxSizer* sizer_;
    TimetableViewPanel* timetable_view_;
    wxStaticLine* separator_;
    NavigationPanel* navigation_;
};

class TimetableViewer::ConfigurationViewPanel::TimetableViewPanel : public wxPanel {
public:
    class TimetablePageViewPanel;

    TimetableViewPanel(wxWindow* parent, const kestrix::detail::CourseLoad& course_load, unsigned index,
                       bool alternating_weeks);
    ~TimetableViewPanel() override;

    wxNotebook* notebook() const { return notebook_; }
    /// 4 pages with alternating weeks, else 2.
    const std::vector<TimetablePageViewPanel*>& pages() const { return pages_; }
    const kestrix_ui::detail::timetable_drawer& drawer() const { return drawer_; }

private:
    kestrix_ui::detail::timetable_drawer drawer_;
    wxBoxSizer* sizer_;
    wxNotebook* notebook_;
    std::vector<TimetablePageViewPanel*> pages_;
};

class TimetableViewer::ConfigurationViewPanel::TimetableViewPanel::TimetablePageViewPanel : public wxScrolledWindow {
public:
    TimetablePageViewPanel(wxWindow* parent, kestrix_ui::detail::colour_map colours);
    ~TimetablePageViewPanel() override;

    /// The page drawn from now on; null draws the no-timetable message. The
    /// page must stay alive while it is shown.
    void SetPage(const kestrix::detail::timetable_page* page) { page_ = page; }
    const kestrix::detail::timetable_page* page() const { return page_; }
    const kestrix_ui::detail::colour_map& colours() const { return colours_; }

    void OnDraw(wxDC& dc) override;

private:
    kestrix_ui::detail::colour_map colours_;
    const kestrix::detail::timetable_page* page_ = nullptr;
};

class TimetableViewer::ConfigurationViewPanel::NavigationPanel : public wxPanel {
public:
    class NavigationBar;

    NavigationPanel(wxWindow* parent, TimetableViewPanel* timetable_view, kestrix::detail::CourseLoad& course_load,
                    unsigned index, const kestrix::detail::configuration_description& configuration,
                    wxWindowID change_courses_id, wxWindowID sort_id, wxWindowID conflicts_id);
    ~NavigationPanel() override;

    ActivityConfigurationPanel* configuration_box() const { return configuration_box_; }
    wxButton* change_courses_button() const { return change_courses_; }
    NavigationBar* bar() const { return bar_; }
    wxButton* sort_button() const { return sort_; }
    /// Null unless the configuration has no timetable.
    wxButton* conflicts_button() const { return conflicts_; }
    /// Says what was kept of an incomplete configuration; null for a
    /// complete one.
    wxStaticText* incomplete_mark() const { return incomplete_; }

private:
    std::uint64_t timetable_count_;
    wxBoxSizer* sizer_;
    ActivityConfigurationPanel* configuration_box_;
    wxButton* change_courses_;
    wxStaticText* current_timetable_;
    NavigationBar* bar_;
    wxButton* sort_;
    wxButton* conflicts_ = nullptr;
    wxStaticText* incomplete_ = nullptr;
    TimetableViewPanel* timetable_view_;
};

class TimetableViewer::ConfigurationViewPanel::NavigationPanel::NavigationBar : public wxPanel {
public:
    NavigationBar(wxWindow* parent, kestrix::detail::CourseLoad& course_load, unsigned index,
                  TimetableViewPanel* timetable_view);
    ~NavigationBar() override;

    /// Shows timetable i (0 <= i < count) on the inner pages.
    void ShowTimetable(std::uint64_t i);

    /// -1 before any timetable is shown.
    std::int64_t current() const { return current_; }
    std::uint64_t count() const { return count_; }
    wxButton* previous_button() const { return previous_; }
    wxButton* next_button() const { return next_; }
    wxStaticText* position_text() const { return position_; }

private:
    void OnPrevious(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);

    kestrix::detail::CourseLoad& course_load_;
    unsigned index_;
    std::uint64_t count_;
    std::int64_t current_ = -1;
    wxBoxSizer* sizer_;
    wxButton* previous_;
    wxStaticText* position_;
    wxButton* next_;
    TimetableViewPanel* timetable_view_;
};
