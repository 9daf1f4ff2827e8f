#pragma once
// Step 1 of the course selection wizard: the study session, one radio button
// per session.

#include "CourseSelectionWizard.hpp"

#include "kestrix/study_session_listing.hpp"

#include <vector>

class wxRadioButton;

class CourseSelectionWizard::StudySessionSelectionPage : public CourseSelectionWizardPage {
public:
    /// sessions: the data's study sessions in order. The course load's
    /// session is checked when it has one, else the default session.
    StudySessionSelectionPage(CourseSelectionWizard* wizard, kestrix::detail::CourseLoad& course_load,
                              const std::vector<kestrix::detail::study_session_listing>& sessions);

    /// Selects the checked session in the course load (empty ->
    /// session_selected).
    bool OnNextButton() override;

    const std::vector<wxRadioButton*>& GetButtons() const { return buttons_; }

private:
    std::vector<wxRadioButton*> buttons_;
};
