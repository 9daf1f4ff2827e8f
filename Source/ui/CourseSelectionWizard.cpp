/*
 * Builds and runs the course selection wizard. The constructor checks the course load's state,
 * creates the dialog, builds the five pages in a fixed order and links them into a default chain,
 * then picks the start page. Clicks on Back and Next go first to the current page's hook, which
 * can stop wxWizard from changing the page. Cancel asks for confirmation. Attempt is the shared
 * wrapper that pages use for course-load calls, so that any failure is shown and vetoed in one
 * place.
 */
#include "CourseSelectionWizard.hpp"

#include "CourseSelectionWizardConfigurationHintsPage.hpp"
#include "CourseSelectionWizardConfigurationSelectionPage.hpp"
#include "CourseSelectionWizardCourseSelectionPage.hpp"
#include "CourseSelectionWizardStudySessionSelectionPage.hpp"
#include "CourseSelectionWizardTimetableGenerationPage.hpp"
#include "exception_text.hpp"
#include "text_conversion.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"
#include "vorel/core/error.hpp"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

using kestrix::detail::course_load_state;
using kestrix::ui::ToWx;

CourseSelectionWizard::CourseSelectionWizard(wxWindow* parent, kestrix::detail::TimetableManager* manager,
                                             kestrix::detail::CourseLoad& course_load,
                                             const std::optional<ConfigurationList>& configurations)
    : manager_(manager), course_load_(course_load) {
    // Checked before the dialog exists: a failed construction leaves no
    // window behind.
    const course_load_state state = course_load.GetState();
    if (state != course_load_state::empty && state != course_load_state::courses_selected)
        throw vorel::mediator::error_t("Unable to create Course Selection Wizard", "Unexpected course load state",
                                       "CourseSelectionWizard");
    // The wxWizard base was default-constructed in the initialiser list, so this two-step creation
    // is what brings the window into being. It happens only after the state check has passed.
    Create(parent, wxID_ANY, "Course Selection Wizard", wxNullBitmap, wxDefaultPosition,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    const auto sessions = course_load.GetStudySessions();
    session_page_ = new StudySessionSelectionPage(this, course_load, sessions);
    course_page_ = new CourseSelectionPage(this, course_load);
    hints_page_ = new ConfigurationHintsPage(this, course_load);
    configuration_page_ = new ConfigurationSelectionPage(this, course_load, configurations);
    generation_page_ = new TimetableGenerationPage(this, course_load);

    const std::vector<CourseSelectionWizardPage*> pages{session_page_, course_page_, hints_page_,
                                                        configuration_page_, generation_page_};
    // This chain is only the default, and pages relink it at run time. For example, i = 0 gives
    // the session page a null previous page, and i = 4 gives the generation page a null next page,
    // so its button reads Finish. Adding every page to the page-area sizer lets wxWizard size the
    // page area to fit the largest page.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i]->SetPrev(i > 0 ? pages[i - 1] : nullptr);
        pages[i]->SetNext(i + 1 < pages.size() ? pages[i + 1] : nullptr);
        GetPageAreaSizer()->Add(pages[i], 0, wxEXPAND | wxALIGN_CENTER);
    }

    // A load that comes with its courses has them pre-checked on the course page for when the user
    // goes back there. It starts on the configuration page when it already has configurations (for
    // example, a count of 2) and on the hints page when the count is 0.
    if (state == course_load_state::empty) {
        first_page_ = session_page_;
    } else {
        course_page_->GetPanel()->SetPreselectedCourses(course_load.GetSelectedCourses());
        first_page_ = course_load.GetConfigurationCount() != 0
                          ? static_cast<CourseSelectionWizardPage*>(configuration_page_)
                          : static_cast<CourseSelectionWizardPage*>(hints_page_);
    }

    // Binding by id ties each handler to its own button only.
    Bind(wxEVT_WIZARD_CANCEL, &CourseSelectionWizard::OnCancel, this);
    Bind(wxEVT_BUTTON, &CourseSelectionWizard::OnBackButton, this, wxID_BACKWARD);
    Bind(wxEVT_BUTTON, &CourseSelectionWizard::OnForwardButton, this, wxID_FORWARD);
}

CourseSelectionWizard::~CourseSelectionWizard() = default;

// RunWizard shows the wizard modally and returns only when it is finished or cancelled.
bool CourseSelectionWizard::Run() { return RunWizard(first_page_); }

bool CourseSelectionWizard::Attempt(const std::function<void()>& operation) {
    // RunCatchingText gives back the failure text, or nothing when the operation completed.
    const auto failure = kestrix::ui::RunCatchingText(operation);
    if (failure)
        wxMessageBox(*failure, "Error", wxOK | wxICON_ERROR, this);
    return !failure;
}

CourseSelectionWizard::CourseSelectionWizardPage* CourseSelectionWizard::CurrentPage() const {
    // The result is null when the current page is not one of this wizard's pages. The handlers
    // below then let wxWizard go ahead unhindered.
    return dynamic_cast<CourseSelectionWizardPage*>(GetCurrentPage());
}

void CourseSelectionWizard::OnCancel(wxWizardEvent& event) {
    // Any answer but Yes vetoes the cancel, and the wizard stays open on its page.
    if (wxMessageBox("Are you sure you want to cancel the wizard?", "Confirmation", wxYES_NO | wxICON_QUESTION,
                     this) != wxYES)
        event.Veto();
}

// The hooks run before wxWizard's own handling of the two buttons, which
// changes the page; skipping the event lets that happen.
void CourseSelectionWizard::OnBackButton(wxCommandEvent& event) {
    CourseSelectionWizardPage* page = CurrentPage();
    // When the hook returns false the event is not skipped, so wxWizard never sees the click and
    // the page stays.
    if (page == nullptr || page->OnBackButton())
        event.Skip();
}

void CourseSelectionWizard::OnForwardButton(wxCommandEvent& event) {
    CourseSelectionWizardPage* page = CurrentPage();
    if (page == nullptr || page->OnNextButton())
        event.Skip();
}

CourseSelectionWizard::CourseSelectionWizardPage::CourseSelectionWizardPage(CourseSelectionWizard* wizard,
                                                                            kestrix::detail::CourseLoad& course_load)
    : wxWizardPage(wizard), wizard_(wizard), course_load_(course_load) {}

CourseSelectionWizard::CourseSelectionWizardPage::~CourseSelectionWizardPage() = default;

// The sizer is kept in sizer_ because ReplaceWithEmpty swaps panels inside it. A page must
// therefore call this before it replaces a panel.
wxBoxSizer* CourseSelectionWizard::CourseSelectionWizardPage::BuildTop(const std::string& title,
                                                                       const std::string& prompt, long prompt_style) {
    sizer_ = new wxBoxSizer(wxVERTICAL);
    title_ = new wxStaticText(this, wxID_ANY, ToWx(title), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    sizer_->Add(title_, 0, wxALL | wxALIGN_CENTER, 5);
    sizer_->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
                wxEXPAND | wxALL, 5);
    prompt_ = new wxStaticText(this, wxID_ANY, ToWx(prompt), wxDefaultPosition, wxDefaultSize, prompt_style,
                               "staticText");
    sizer_->Add(prompt_, 0, wxALL | wxALIGN_CENTER, 10);
    return sizer_;
}

void CourseSelectionWizard::CourseSelectionWizardPage::FitWizard() {
    // The wizard may have no sizer yet, in which case there is nothing to lay out.
    if (wxSizer* sizer = wizard_->GetSizer()) {
        sizer->Layout();
        sizer->SetSizeHints(wizard_);
    }
}
