/*
 * Runs the configuration step, which shows each configuration of the course load as an
 * ActivityConfigurationPanel with a "Select" check box. The boxes are rebuilt from the course load
 * whenever the page is entered forward. Leaving forward hands the checked indices to the course
 * load. Going back first runs OnBackButton, which withdraws the term hints and chooses the page to
 * return to, and then the changing handler empties the panel. configurations_ holds the optional
 * pre-check list and is dropped at the first page change.
 */
#include "CourseSelectionWizardConfigurationSelectionPage.hpp"

#include "ActivityConfigurationPanel.hpp"
#include "CourseSelectionWizardConfigurationHintsPage.hpp"
#include "CourseSelectionWizardCourseSelectionPage.hpp"
#include "CourseSelectionWizardTimetableGenerationPage.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

using kestrix::detail::course_load_state;
using ConfigurationSelectionPage = CourseSelectionWizard::ConfigurationSelectionPage;
using ConfigurationSelectionPanel = ConfigurationSelectionPage::ConfigurationSelectionPanel;
using CheckableActivityConfigurationPanel = ConfigurationSelectionPage::CheckableActivityConfigurationPanel;

// Shown only while the wizard opens on a load whose courses came already selected; the first page
// change switches the prompt to choices_prompt.
const char* const ConfigurationSelectionPage::course_load_prompt =
    "\"Configurations\" are different ways of arranging your half-courses\nbetween the fall and spring terms.\nBelow "
    "are the possible configurations for your course load.\nChoose the ones you want to generate timetables for.";
const char* const ConfigurationSelectionPage::choices_prompt =
    "Based on your choices, the following configurations\n(ways of arranging your half-courses between the fall and "
    "spring terms)\nare possible. Select the ones you want to generate timetables for.";

ConfigurationSelectionPage::ConfigurationSelectionPage(CourseSelectionWizard* wizard,
                                                       kestrix::detail::CourseLoad& course_load,
                                                       const std::optional<ConfigurationList>& configurations)
    : CourseSelectionWizardPage(wizard, course_load), configurations_(configurations) {
    // A load that comes with its courses (from a file, or to change courses)
    // is introduced; one built in this wizard follows the user's choices.
    wxBoxSizer* sizer = BuildTop("Step 3: Configuration Selection",
                                 course_load.GetState() == course_load_state::courses_selected ? course_load_prompt
                                                                                                : choices_prompt,
                                 wxALIGN_CENTRE_HORIZONTAL);
    panel_ = new ConfigurationSelectionPanel(this);
    sizer->Add(panel_, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &ConfigurationSelectionPage::OnLoadPage, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &ConfigurationSelectionPage::OnWizardPageChanging, this);
}

// Coming back from the generation page the boxes stay as the user set them.
void ConfigurationSelectionPage::OnLoadPage(wxWizardEvent& event) {
    event.Skip();
    // Entering the page backward keeps the boxes as they are.
    if (!event.GetDirection())
        return;
    // Until the first page change the pre-check list applies; after the reset every box starts
    // checked.
    if (!Wizard()->Attempt([&] { panel_->add_configs(Load(), configurations_); }))
        return;
    Layout();
}

void ConfigurationSelectionPage::OnWizardPageChanging(wxWizardEvent& event) {
    // This runs in both directions and even when the change is vetoed below, so the prompt switch
    // and the dropped list take effect at the first attempt to leave the page.
    GetPromptText()->SetLabel(choices_prompt);
    Layout();
    // The list pre-checks the first visit only.
    configurations_.reset();
    if (event.GetDirection()) {
        const auto checked = panel_->CheckedIndices();
        // Back from the generation page then returns here, not to the hints page, which may have
        // linked itself in as the generation page's previous page.
        Wizard()->GetGenerationPage()->SetPrev(this);
        if (checked.empty()) {
            wxMessageBox("Please select at least one configuration", "Configuration Selection", wxICON_EXCLAMATION);
            event.Veto();
        } else if (!Wizard()->Attempt([&] { Load().SelectConfigurations(checked); })) {
            event.Veto();
        }
        return;
    }
    // Going back, the boxes are removed so that the next forward visit rebuilds them for whatever
    // the course load then holds.
    ReplaceWithEmpty(panel_);
}

bool ConfigurationSelectionPage::OnBackButton() {
    // Runs before the page changes. When no selected course needs a term, the hints page has
    // nothing to show and is skipped, so the unselect it would do on leaving backward is done here
    // instead.
    CourseSelectionWizardPage* back_to = nullptr;
    const bool undone = Wizard()->Attempt([&] {
        Load().UnspecifySessions();
        if (CoursesNeedingATerm(Load()).empty()) {
            Load().UnselectCourses();
            back_to = Wizard()->GetCoursePage();
        } else {
            back_to = Wizard()->GetHintsPage();
        }
    });
    if (!undone)
        return false;
    // wxWizard asks GetPrev for the page to go to, so this relink picks the destination.
    SetPrev(back_to);
    return true;
}

ConfigurationSelectionPanel::ConfigurationSelectionPanel(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel") {}

void ConfigurationSelectionPanel::add_configs(const kestrix::detail::CourseLoad& course_load,
                                              const std::optional<ConfigurationList>& configurations) {
    std::vector<kestrix::detail::configuration_description> descriptions;
    // All descriptions are fetched before DestroyChildren, so a failing DescribeConfiguration
    // leaves the earlier boxes in place.
    const unsigned count = course_load.GetConfigurationCount();
    for (unsigned i = 0; i < count; ++i)
        descriptions.push_back(course_load.DescribeConfiguration(i));
    DestroyChildren();
    boxes_.clear();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (unsigned i = 0; i < count; ++i) {
        // With no list every box is checked; with a list holding only configuration A, only the
        // box whose description equals A is. Labels count from 1, so i = 0 shows "Configuration
        // 1".
        const bool checked =
            !configurations ||
            std::find(configurations->begin(), configurations->end(), descriptions[i]) != configurations->end();
        boxes_.push_back(new CheckableActivityConfigurationPanel(this, descriptions[i],
                                                                 "Configuration " + std::to_string(i + 1), checked));
        sizer->Add(boxes_.back(), 0, wxALL, 10);
    }
    SetSizer(sizer);
    sizer->Fit(this);
    FitInside();
    // The boxes sit side by side, so both directions scroll.
    SetScrollRate(10, 10);
}

std::vector<unsigned> ConfigurationSelectionPanel::CheckedIndices() const {
    std::vector<unsigned> checked;
    // The boxes were added in configuration order, so each position is also the course load's
    // configuration index.
    for (unsigned i = 0; i < boxes_.size(); ++i)
        if (boxes_[i]->check->GetValue())
            checked.push_back(i);
    return checked;
}

CheckableActivityConfigurationPanel::CheckableActivityConfigurationPanel(
    wxWindow* parent, const kestrix::detail::configuration_description& description, const std::string& label,
    bool checked)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    configuration = new ActivityConfigurationPanel(this, description, label);
    check = new wxCheckBox(this, wxID_ANY, "Select", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "check");
    check->SetValue(checked);
    sizer->Add(configuration, 0);
    sizer->Add(check, 0);
    SetSizerAndFit(sizer);
}
