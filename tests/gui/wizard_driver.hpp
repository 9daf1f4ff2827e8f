#pragma once
// Driving the course selection wizard in tests, as a user does: its pages'
// controls set as a user sets them, its buttons pressed through the events
// a click sends (or real clicks).
//
// Two ways to run it:
//   - WizardShown(script) is a wxTEST_DIALOG expectation: the wizard the code
//     under test opens is shown (not modally) and script drives it; its
//     result is what the wizard ended with (Finish: wxID_OK, Cancel:
//     wxID_CANCEL). Dialogs the script causes are answered by the
//     expectations that follow in the same wxTEST_DIALOG, or by a
//     wxTEST_DIALOG inside the script.
//   - WizardSession runs the wizard really modally: steps run one after the
//     other from a timer (so also while the generation is on the stack), each
//     once its condition holds, and message boxes are answered in order by
//     the session's expectations.

#include "gui_harness.hpp"

#include "CourseSelectionWizard.hpp"
#include "CourseSelectionWizardConfigurationHintsPage.hpp"
#include "CourseSelectionWizardConfigurationSelectionPage.hpp"
#include "CourseSelectionWizardCourseSelectionPage.hpp"
#include "CourseSelectionWizardStudySessionSelectionPage.hpp"
#include "CourseSelectionWizardTimetableGenerationPage.hpp"

#include <wx/modalhook.h>
#include <wx/timer.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace kestrix::gui_test {

using Wizard = CourseSelectionWizard;
using CoursePage = CourseSelectionWizard::CourseSelectionPage;
using HintsPage = CourseSelectionWizard::ConfigurationHintsPage;
using ConfigurationPage = CourseSelectionWizard::ConfigurationSelectionPage;
using GenerationPage = CourseSelectionWizard::TimetableGenerationPage;

enum class Term { fall, spring, either };

/// The wizard's buttons: Back, Next (or Finish), Cancel.
wxWindow* BackButton(Wizard& wizard);
wxWindow* NextButton(Wizard& wizard);
wxWindow* CancelButton(Wizard& wizard);
void PressBack(Wizard& wizard);
void PressNext(Wizard& wizard);
void PressCancel(Wizard& wizard);

/// Checks the radio button of the study session with this name.
void ChooseStudySession(Wizard& wizard, const std::string& name);
/// On the course page: for each code, selects the course in its
/// department's list and presses "-->".
void AddCourses(Wizard& wizard, const std::vector<std::string>& codes);
/// Selects the courses in "Selected" and presses "<--".
void RemoveCourses(Wizard& wizard, const std::vector<std::string>& codes);
/// The item texts of "Selected" and of one department's list.
std::vector<std::string> SelectedCourses(Wizard& wizard);
std::vector<std::string> AvailableCourses(Wizard& wizard, const std::string& department);
/// On the hints page: the course codes of the rows, and a row's term.
std::vector<std::string> HintRows(Wizard& wizard);
void ChooseTerm(Wizard& wizard, const std::string& code, Term term);
Term ChosenTerm(Wizard& wizard, const std::string& code);
/// On the configuration page: the boxes' check states, and checking one.
std::vector<bool> CheckedConfigurations(Wizard& wizard);
void CheckConfigurations(Wizard& wizard, const std::vector<bool>& checked);
/// The titles of the boxes' configurations as texts ("CHM247H1F PHY131H1S").
std::vector<std::string> ShownConfigurations(Wizard& wizard);

/// Which page is on screen.
bool OnPage(Wizard& wizard, wxWizardPage* page);
/// Waits until the generation page's run has finished (complete or not).
bool WaitForGeneration(Wizard& wizard, std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

/// The text of a static text as the user sees it.
std::string LabelOf(const wxWindow* window);

/// wxTEST_DIALOG expectation for the wizard; see above.
class WizardShown : public wxExpectModalBase<Wizard, WizardShown> {
public:
    explicit WizardShown(std::function<void(Wizard&)> script) : script_(std::move(script)) {
        m_description = "course selection wizard";
    }

protected:
    int OnInvoked(Wizard* wizard) const override;

private:
    std::function<void(Wizard&)> script_;
};

/// The answers to the wizard's Cancel confirmation.
MessageBox CancelConfirmation(int answer = wxID_YES);

/// A user who finishes the wizard from wherever it starts: keeps the default
/// study session, adds the courses, gives the terms (others stay on "Fall"),
/// keeps the configurations given by index (all when none), waits for the
/// generation and presses Finish.
struct WizardChoices {
    std::vector<std::string> courses; ///< codes
    std::vector<unsigned> configurations;
    std::map<std::string, Term> terms;
};
WizardShown CompleteWizard(WizardChoices choices);
/// A user who cancels the wizard on its first page.
WizardShown CancelWizard();

/// Runs the wizard really modally; see above.
class WizardSession : public wxModalDialogHook {
public:
    WizardSession();
    ~WizardSession() override;

    /// A step: when ready() holds (checked every few milliseconds once the
    /// step before has run), act(wizard) runs.
    WizardSession& Then(std::string name, std::function<bool(Wizard&)> ready, std::function<void(Wizard&)> act);
    /// A step that acts as soon as the step before has run.
    WizardSession& Then(std::string name, std::function<void(Wizard&)> act);
    /// The next dialog shown (by any step) is expected to be this one and
    /// answered by it.
    template <typename Expectation>
    WizardSession& Expect(Expectation answer) {
        answers_.push_back(std::make_shared<Expectation>(std::move(answer)));
        return *this;
    }

    /// Runs code, which shows the wizard modally, with this session's steps
    /// and answers; fails the test when a step or an answer was not used.
    /// A step that is not ready within its time ends the wizard.
    void Run(const std::function<void()>& code, std::chrono::milliseconds step_timeout = std::chrono::seconds(20));

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    struct Step {
        std::string name;
        std::function<bool(Wizard&)> ready;
        std::function<void(Wizard&)> act;
    };
    void OnTick(wxTimerEvent& event);

    std::deque<Step> steps_;
    std::deque<std::shared_ptr<const wxModalExpectation>> answers_;
    Wizard* wizard_ = nullptr;
    wxTimer timer_;
    bool acting_ = false;
    std::chrono::steady_clock::time_point step_started_;
    std::chrono::milliseconds step_timeout_{};
};

/// While it lives, the process may map only `headroom` more bytes of private
/// memory (RLIMIT_DATA), which is what the generation's memory budget is
/// taken from.
class DataLimit {
public:
    explicit DataLimit(std::uint64_t headroom);
    ~DataLimit();
    DataLimit(const DataLimit&) = delete;
    DataLimit& operator=(const DataLimit&) = delete;

private:
    rlimit old_{};
};

/// Moves the pointer to the middle of a window and clicks there, as the user
/// does (XTest).
void RealClick(wxWindow* window);

} // namespace kestrix::gui_test
