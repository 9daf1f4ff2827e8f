#pragma once
// Step 3 of the course selection wizard, second part: the configurations to
// generate timetables for, one checkable box each.

#include "CourseSelectionWizard.hpp"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <optional>
#include <string>
#include <vector>

class ActivityConfigurationPanel;
class wxCheckBox;

class CourseSelectionWizard::ConfigurationSelectionPage : public CourseSelectionWizardPage {
public:
    class ConfigurationSelectionPanel;
    class CheckableActivityConfigurationPanel;

    /// configurations: the ones checked on the first visit (all when none
    /// are given).
    ConfigurationSelectionPage(CourseSelectionWizard* wizard, kestrix::detail::CourseLoad& course_load,
                               const std::optional<ConfigurationList>& configurations);

    /// Withdraws the term hints and goes back to the hints page, or, when no
    /// selected course needs a term, to the course page with the courses
    /// unselected.
    bool OnBackButton() override;

    ConfigurationSelectionPanel* GetPanel() const { return panel_; }

    static const char* const course_load_prompt;
    static const char* const choices_prompt;

private:
    void OnLoadPage(wxWizardEvent& event);
    void OnWizardPageChanging(wxWizardEvent& event);

    ConfigurationSelectionPanel* panel_;
    std::optional<ConfigurationList> configurations_;
};

class CourseSelectionWizard::ConfigurationSelectionPage::ConfigurationSelectionPanel : public wxScrolledWindow {
public:
    explicit ConfigurationSelectionPanel(wxWindow* parent);

    /// One box per configuration of the course load, side by side, checked
    /// when no list is given or an equal configuration is in the list.
    /// Replaces any earlier boxes.
    void add_configs(const kestrix::detail::CourseLoad& course_load,
                     const std::optional<ConfigurationList>& configurations);

    /// Indices of the checked configurations, in order.
    std::vector<unsigned> CheckedIndices() const;
    const std::vector<CheckableActivityConfigurationPanel*>& GetBoxes() const { return boxes_; }

private:
    std::vector<CheckableActivityConfigurationPanel*> boxes_;
};

class CourseSelectionWizard::ConfigurationSelectionPage::CheckableActivityConfigurationPanel : public wxPanel {
public:
    CheckableActivityConfigurationPanel(wxWindow* parent,
                                        const kestrix::detail::configuration_description& configuration,
                                        const std::string& label, bool checked);

    ActivityConfigurationPanel* configuration;
    wxCheckBox* check;
};
