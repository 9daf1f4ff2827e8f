#pragma once
// The course selection wizard: takes the open course load through choosing a
// study session, courses, term hints and configurations to generated
// timetables. Every page drives the course load one state further and undoes
// its own step when the user goes back, so the course load's state always
// matches the page on screen.
//
// The pages are nested classes, each declared in its own header
// (CourseSelectionWizard<Page>.hpp).

#include "kestrix/configuration_description.hpp"

#include <wx/sizer.h>
#include <wx/wizard.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxStaticText;

namespace kestrix::detail {
class CourseLoad;
class TimetableManager;
} // namespace kestrix::detail

class CourseSelectionWizard : public wxWizard {
public:
    using ConfigurationList = std::vector<kestrix::detail::configuration_description>;

    class CourseSelectionWizardPage;
    class StudySessionSelectionPage;
    class CourseSelectionPage;
    class ConfigurationHintsPage;
    class ConfigurationSelectionPage;
    class TimetableGenerationPage;

    /// Builds the pages and chooses the first one from the course load's
    /// state: the session page for an empty load, the configuration page for
    /// a load with courses and configurations, the hints page for one with
    /// courses only. configurations: the ones the configuration page
    /// pre-checks on its first visit. Throws error_t ("Unable to create
    /// Course Selection Wizard") for a load in any other state, before any
    /// window exists.
    CourseSelectionWizard(wxWindow* parent, kestrix::detail::TimetableManager* manager,
                          kestrix::detail::CourseLoad& course_load,
                          const std::optional<ConfigurationList>& configurations);
    ~CourseSelectionWizard() override;

    /// Runs the wizard modally from the first page it chose; true when the
    /// user finished it with timetables generated, false when cancelled.
    bool Run();

    /// Runs a course-load operation for a page. A failure is shown with its
    /// full text in an error box over the wizard and false returned; the
    /// caller then keeps its page (vetoes the change) and the course load as
    /// it was.
    bool Attempt(const std::function<void()>& operation);

    CourseSelectionWizardPage* GetFirstPage() const { return first_page_; }
    StudySessionSelectionPage* GetStudySessionPage() const { return session_page_; }
    CourseSelectionPage* GetCoursePage() const { return course_page_; }
    ConfigurationHintsPage* GetHintsPage() const { return hints_page_; }
    ConfigurationSelectionPage* GetConfigurationPage() const { return configuration_page_; }
    TimetableGenerationPage* GetGenerationPage() const { return generation_page_; }

private:
    void OnCancel(wxWizardEvent& event);
    void OnBackButton(wxCommandEvent& event);
    void OnForwardButton(wxCommandEvent& event);
    CourseSelectionWizardPage* CurrentPage() const;

    kestrix::detail::TimetableManager* manager_;
    kestrix::detail::CourseLoad& course_load_;
    StudySessionSelectionPage* session_page_ = nullptr;
    CourseSelectionPage* course_page_ = nullptr;
    ConfigurationHintsPage* hints_page_ = nullptr;
    ConfigurationSelectionPage* configuration_page_ = nullptr;
    TimetableGenerationPage* generation_page_ = nullptr;
    CourseSelectionWizardPage* first_page_ = nullptr;
};

/// The common base of the pages: links to the previous and next page that
/// the pages change at run time (a null next page makes the forward button
/// "Finish", a null previous page disables Back), the hooks the wizard calls
/// before its own page change, and the common top layout. Page-changing and
/// cancel handlers never skip their event: wxWizard honours a veto only from
/// an event that was handled.
class CourseSelectionWizard::CourseSelectionWizardPage : public wxWizardPage {
public:
    CourseSelectionWizardPage(CourseSelectionWizard* wizard, kestrix::detail::CourseLoad& course_load);
    ~CourseSelectionWizardPage() override;

    wxWizardPage* GetPrev() const override { return prev_; }
    wxWizardPage* GetNext() const override { return next_; }
    wxBitmap GetBitmap() const override { return wxNullBitmap; }

    /// Called when the user presses Back (Next) on this page, before the
    /// page changes; false keeps the page.
    virtual bool OnBackButton() { return true; }
    virtual bool OnNextButton() { return true; }

    void SetPrev(CourseSelectionWizardPage* page) { prev_ = page; }
    void SetNext(CourseSelectionWizardPage* page) { next_ = page; }

    wxStaticText* GetTitleText() const { return title_; }
    wxStaticText* GetPromptText() const { return prompt_; }

protected:
    /// The page's vertical sizer with the step title, a line and the prompt;
    /// the page adds its own content below.
    wxBoxSizer* BuildTop(const std::string& title, const std::string& prompt, long prompt_style = 0);
    CourseSelectionWizard* Wizard() const { return wizard_; }
    kestrix::detail::CourseLoad& Load() const { return course_load_; }
    /// Lays out the wizard and sets its size hints, so that it grows to fit
    /// the page on screen.
    void FitWizard();
    /// Puts a new empty panel of the same kind in the place of panel, which
    /// is destroyed.
    template <typename Panel>
    void ReplaceWithEmpty(Panel*& panel) {
        auto* fresh = new Panel(this);
        sizer_->Replace(panel, fresh);
        panel->Destroy();
        panel = fresh;
        Layout();
    }

    wxBoxSizer* sizer_ = nullptr;

private:
    CourseSelectionWizard* wizard_;
    kestrix::detail::CourseLoad& course_load_;
    CourseSelectionWizardPage* prev_ = nullptr;
    CourseSelectionWizardPage* next_ = nullptr;
    wxStaticText* title_ = nullptr;
    wxStaticText* prompt_ = nullptr;
};
