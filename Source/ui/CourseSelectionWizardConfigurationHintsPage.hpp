#pragma once
// Step 3 of the course selection wizard, first part: the term of each chosen
// course that is offered in both the fall and the spring term.

#include "CourseSelectionWizard.hpp"

#include "kestrix/course_load_records.hpp"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <string>
#include <vector>

class wxRadioButton;

class CourseSelectionWizard::ConfigurationHintsPage : public CourseSelectionWizardPage {
public:
    class ConfigurationHintsPanel;

    ConfigurationHintsPage(CourseSelectionWizard* wizard, kestrix::detail::CourseLoad& course_load);

    /// Records the term of every row not on "Either", computes the
    /// configurations and chooses the next page: the generation page when
    /// the course load selected them all (fewer than three), else the
    /// configuration page.
    bool OnNextButton() override;

    ConfigurationHintsPanel* GetPanel() const { return panel_; }

private:
    void OnLoadPage(wxWizardEvent& event);
    void OnPageShown(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);

    ConfigurationHintsPanel* panel_;
};

class CourseSelectionWizard::ConfigurationHintsPage::ConfigurationHintsPanel : public wxScrolledWindow {
public:
    class TermSelectionPanel;

    explicit ConfigurationHintsPanel(wxWindow* parent);

    /// One row per selected course offered in more than one term, in the
    /// course load's order, every row on "Fall". Replaces any earlier rows.
    void Fill(const kestrix::detail::CourseLoad& course_load);

    const std::vector<std::string>& GetCodes() const { return codes_; }
    const std::vector<TermSelectionPanel*>& GetRows() const { return rows_; }

private:
    std::vector<std::string> codes_;
    std::vector<TermSelectionPanel*> rows_;
};

/// "Fall", "Spring" and "Either" for one course; "Fall" starts checked.
class CourseSelectionWizard::ConfigurationHintsPage::ConfigurationHintsPanel::TermSelectionPanel : public wxPanel {
public:
    explicit TermSelectionPanel(wxWindow* parent);

    wxRadioButton* fall;
    wxRadioButton* spring;
    wxRadioButton* either;
};

/// The selected courses of a course load that the hints page asks about: those
/// offered in more than one term.
std::vector<kestrix::detail::course_record> CoursesNeedingATerm(const kestrix::detail::CourseLoad& course_load);
