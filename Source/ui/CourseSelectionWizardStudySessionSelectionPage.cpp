/*
 * Builds a step page with one radio button per study session, in the given order. It checks the
 * course load's current session, or the default one when the load has none, and Next passes the
 * checked button's index to SelectStudySession.
 */
#include "CourseSelectionWizardStudySessionSelectionPage.hpp"

#include "text_conversion.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"

#include <wx/radiobut.h>
#include <wx/sizer.h>

using kestrix::detail::course_load_state;

CourseSelectionWizard::StudySessionSelectionPage::StudySessionSelectionPage(
    CourseSelectionWizard* wizard, kestrix::detail::CourseLoad& course_load,
    const std::vector<kestrix::detail::study_session_listing>& sessions)
    : CourseSelectionWizardPage(wizard, course_load) {
    wxBoxSizer* sizer = BuildTop("Step 1: Study Session Selection", "Choose your session of study: ");
    // In the empty state there is no session to read, so an empty name stands for "none chosen
    // yet".
    const std::string chosen =
        course_load.GetState() != course_load_state::empty ? course_load.GetStudySessionName() : std::string();
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const auto& session = sessions[i];
        auto* button = new wxRadioButton(this, wxID_ANY,
                                         kestrix::ui::ToWx(session.name + " (" + session.faculty_names + ")"),
                                         wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0,
                                         wxDefaultValidator, "radioButton");
        sizer->Add(button, 0, wxALL | wxALIGN_CENTER, 10);
        buttons_.push_back(button);
    }
    // Checking happens in a second pass, once every button exists in the group.
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (chosen.empty() ? sessions[i].is_default : sessions[i].name == chosen)
            buttons_[i]->SetValue(true);
    SetSizerAndFit(sizer);
}

bool CourseSelectionWizard::StudySessionSelectionPage::OnNextButton() {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->GetValue())
            return Wizard()->Attempt([&] { Load().SelectStudySession(static_cast<unsigned>(i)); });
    // With no button checked, Next does nothing and the wizard stays on the page.
    return false;
}
