/*
 * Runs the hints step, which asks for a term for each selected course offered in more than one
 * session type. When the page is entered, its panel is filled from the course load. Leaving it
 * backward unselects the courses and empties the panel. Next records the chosen terms, computes
 * configurations and routes to the configuration or the generation page. The panel keeps two
 * parallel vectors, course codes and radio rows, which are filled in the same loop, so codes_[i]
 * belongs to rows_[i].
 */
#include "CourseSelectionWizardConfigurationHintsPage.hpp"

#include "CourseSelectionWizardConfigurationSelectionPage.hpp"
#include "CourseSelectionWizardCourseSelectionPage.hpp"
#include "CourseSelectionWizardTimetableGenerationPage.hpp"
#include "text_conversion.hpp"

#include "kestrix/course_load.hpp"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <set>

using kestrix::detail::session_type;
using ConfigurationHintsPanel = CourseSelectionWizard::ConfigurationHintsPage::ConfigurationHintsPanel;
using TermSelectionPanel = ConfigurationHintsPanel::TermSelectionPanel;

std::vector<kestrix::detail::course_record> CoursesNeedingATerm(const kestrix::detail::CourseLoad& course_load) {
    std::vector<kestrix::detail::course_record> needing;
    // Counting distinct session types: sessions {fall, fall, spring} give a set of size 2 and the
    // course is kept, while {fall, fall} gives size 1 and it is left out.
    for (auto& course : course_load.GetSelectedCourses())
        if (std::set<session_type>(course.sessions.begin(), course.sessions.end()).size() > 1)
            needing.push_back(std::move(course));
    return needing;
}

CourseSelectionWizard::ConfigurationHintsPage::ConfigurationHintsPage(CourseSelectionWizard* wizard,
                                                                      kestrix::detail::CourseLoad& course_load)
    : CourseSelectionWizardPage(wizard, course_load) {
    wxBoxSizer* sizer =
        BuildTop("Step 3: Configuration Selection",
                 "Some of the courses you chose are offered in both the fall and spring terms.\nPlease select which "
                 "term you are considering taking these courses.",
                 wxALIGN_CENTRE_HORIZONTAL);
    sizer->AddSpacer(20);
    panel_ = new ConfigurationHintsPanel(this);
    sizer->Add(panel_, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &ConfigurationHintsPage::OnLoadPage, this);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &ConfigurationHintsPage::OnPageShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &ConfigurationHintsPage::OnPageChanging, this);
}

// Coming back from a later page the rows keep the user's choices; otherwise
// they are built for the courses now selected.
void CourseSelectionWizard::ConfigurationHintsPage::OnLoadPage(wxWizardEvent& event) {
    // Skipping comes first so that the early returns below still pass the event on.
    event.Skip();
    // A false direction means the page was entered backward. A panel with no sizer has never been
    // filled, or was just replaced, so it is filled even then.
    if (!event.GetDirection() && panel_->GetSizer() != nullptr)
        return;
    // On failure the error box has already been shown and the page keeps its previous contents.
    if (!Wizard()->Attempt([&] { panel_->Fill(Load()); }))
        return;
    Layout();
    Fit();
}

void CourseSelectionWizard::ConfigurationHintsPage::OnPageShown(wxWizardEvent& event) {
    event.Skip();
    FitWizard();
}

void CourseSelectionWizard::ConfigurationHintsPage::OnPageChanging(wxWizardEvent& event) {
    // Forward moves were already handled by OnNextButton, so only going back needs undoing here.
    if (event.GetDirection())
        return;
    // A failed unselect vetoes the change, which keeps both the page and the course load's
    // selected courses.
    if (!Wizard()->Attempt([&] { Load().UnselectCourses(); })) {
        event.Veto();
        return;
    }
    // The rows go with the courses: coming forward again builds them anew.
    ReplaceWithEmpty(panel_);
}

bool CourseSelectionWizard::ConfigurationHintsPage::OnNextButton() {
    // A row left on "Either" specifies no session for its course.
    bool all_selected = false;
    const bool computed = Wizard()->Attempt([&] {
        try {
            const auto& codes = panel_->GetCodes();
            const auto& rows = panel_->GetRows();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i]->fall->GetValue())
                    Load().SpecifySession(codes[i], session_type::fall);
                else if (rows[i]->spring->GetValue())
                    Load().SpecifySession(codes[i], session_type::spring);
            }
            all_selected = Load().ComputeConfigurations();
        } catch (...) {
            // Hints given before the failure are withdrawn: the course load
            // stays as the page found it.
            Load().UnspecifySessions();
            // Rethrown so that Attempt shows the error and reports the failure.
            throw;
        }
    });
    if (!computed)
        return false;
    // The next page is decided when Next is clicked. Its previous page is pointed back here so
    // that Back from the generation page returns here when the configuration page was skipped.
    CourseSelectionWizardPage* next = all_selected ? static_cast<CourseSelectionWizardPage*>(Wizard()->GetGenerationPage())
                                                   : Wizard()->GetConfigurationPage();
    SetNext(next);
    next->SetPrev(this);
    return true;
}

ConfigurationHintsPanel::ConfigurationHintsPanel(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel") {}

void ConfigurationHintsPanel::Fill(const kestrix::detail::CourseLoad& course_load) {
    const auto courses = CoursesNeedingATerm(course_load);
    // Earlier rows, if any, go with their sizer.
    DestroyChildren();
    codes_.clear();
    rows_.clear();
    // The course texts go in the left column and their radio rows in the right; the stretch
    // spacers below centre both columns.
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    for (const auto& course : courses) {
        codes_.push_back(course.code);
        auto* text = new wxStaticText(this, wxID_ANY, CourseSelectionPage::CourseSelectionPanel::DisplayText(course),
                                      wxDefaultPosition, wxDefaultSize, 0, "staticText");
        rows_.push_back(new TermSelectionPanel(this));
        // As tall as its radio buttons, so that each course stays level with
        // its own row however many rows there are.
        text->SetMinSize(wxSize(-1, rows_.back()->GetBestSize().y));
        left->Add(text, 0, wxTOP | wxBOTTOM, 5);
        right->Add(rows_.back(), 0, wxTOP | wxBOTTOM, 5);
    }
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->AddStretchSpacer();
    sizer->Add(left, 0, wxRIGHT, 20);
    sizer->Add(right, 0, wxLEFT, 20);
    sizer->AddStretchSpacer();
    SetSizer(sizer);
    // FitInside sets the virtual size to the rows' minimum size, so scrollbars appear once the
    // rows outgrow the visible area. A horizontal scroll rate of 0 allows only vertical scrolling,
    // in 10-pixel steps.
    FitInside();
    SetScrollRate(0, 10);
}

TermSelectionPanel::TermSelectionPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group at "Fall", so the three buttons of one row exclude each other
    // but not those of other rows.
    fall = new wxRadioButton(this, wxID_ANY, "Fall", wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                             wxDefaultValidator, "radioButton");
    spring = new wxRadioButton(this, wxID_ANY, "Spring", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "radioButton");
    either = new wxRadioButton(this, wxID_ANY, "Either", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "radioButton");
    sizer->Add(fall, 0, wxRIGHT, 5);
    sizer->Add(spring, 0, wxLEFT | wxRIGHT, 5);
    sizer->Add(either, 0, wxLEFT, 5);
    SetSizerAndFit(sizer);
}
