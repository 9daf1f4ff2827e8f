/*
 * Drives the wizard from tests: finds its buttons and pages, chooses study sessions, courses,
 * terms and configurations through the widgets, and reads back what the pages show. There are two
 * ways of running it. WizardShown is invoked when the wizard is shown: it shows the wizard without
 * a modal loop, runs a script at once and returns the wizard's return code. WizardSession lets the
 * wizard run modally and feeds it queued steps from a 5 ms timer, answers other dialogs from a
 * queue, and Run reports any step or answer left over. DataLimit and RealClick serve tests of
 * memory limits and real mouse input.
 */
#include "wizard_driver.hpp"

#include "ActivityConfigurationPanel.hpp"

#include "vorel/wx/BackForthButtonPanel.hpp"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbook.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <fstream>

namespace kestrix::gui_test {

namespace {

std::string ToStd(const wxString& text) { return std::string(text.utf8_str()); }

std::vector<std::string> Items(const wxListBox& list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.push_back(ToStd(list.GetString(i)));
    return items;
}

// Selects exactly the items whose text begins with one of the codes; false
// when some code has no item.
bool SelectItems(wxListBox& list, const std::vector<std::string>& codes) {
    // Everything is deselected first, so the final selection is exactly the matches; rfind at
    // position 0 is a prefix test, and each code selects only the first item that starts with it.
    for (unsigned i = 0; i < list.GetCount(); ++i)
        list.Deselect(static_cast<int>(i));
    bool all = true;
    for (const auto& code : codes) {
        bool found = false;
        for (unsigned i = 0; i < list.GetCount() && !found; ++i)
            if (ToStd(list.GetString(i)).rfind(code, 0) == 0) {
                list.SetSelection(static_cast<int>(i));
                found = true;
            }
        // A missing code makes the result false, but the other codes are still selected.
        all = all && found;
    }
    return all;
}

// After recording a failure it returns codes.size(), which callers compare against as a not-found
// marker.
std::size_t HintRow(Wizard& wizard, const std::string& code) {
    const auto& codes = wizard.GetHintsPage()->GetPanel()->GetCodes();
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            return i;
    ADD_FAILURE() << "no term row for " << code;
    return codes.size();
}

} // namespace

wxWindow* BackButton(Wizard& wizard) { return wizard.FindWindow(wxID_BACKWARD); }
wxWindow* NextButton(Wizard& wizard) { return wizard.FindWindow(wxID_FORWARD); }
wxWindow* CancelButton(Wizard& wizard) { return wizard.FindWindow(wxID_CANCEL); }
void PressBack(Wizard& wizard) { Click(BackButton(wizard)); }
void PressNext(Wizard& wizard) { Click(NextButton(wizard)); }
void PressCancel(Wizard& wizard) { Click(CancelButton(wizard)); }

void ChooseStudySession(Wizard& wizard, const std::string& name) {
    for (wxRadioButton* button : wizard.GetStudySessionPage()->GetButtons())
        if (ToStd(button->GetLabel()).rfind(name + " (", 0) == 0) {
            button->SetValue(true);
            return;
        }
    ADD_FAILURE() << "no study session " << name;
}

void AddCourses(Wizard& wizard, const std::vector<std::string>& codes) {
    auto* panel = wizard.GetCoursePage()->GetPanel();
    wxListbook* book = panel->GetDepartments()->GetBook();
    for (const auto& code : codes) {
        bool found = false;
        for (size_t page = 0; page < book->GetPageCount() && !found; ++page) {
            // A course is looked for only on the page whose tab text equals its first three
            // characters, so MAT137Y1 is found on page MAT; that page is selected before its list
            // is used.
            if (ToStd(book->GetPageText(page)) != code.substr(0, 3))
                continue;
            book->SetSelection(page);
            found = SelectItems(*static_cast<wxListBox*>(book->GetPage(page)), {code});
        }
        // ASSERT returns from this function at the first missing code, so the codes before it stay
        // added.
        ASSERT_TRUE(found) << code << " is not available";
        // One Forth click per code moves just that course.
        Click(panel->GetButtons()->forth_button);
    }
}

void RemoveCourses(Wizard& wizard, const std::vector<std::string>& codes) {
    auto* panel = wizard.GetCoursePage()->GetPanel();
    // All the codes are selected together and moved with a single Back click.
    ASSERT_TRUE(SelectItems(*panel->GetSelectedList(), codes));
    Click(panel->GetButtons()->back_button);
}

std::vector<std::string> SelectedCourses(Wizard& wizard) {
    return Items(*wizard.GetCoursePage()->GetPanel()->GetSelectedList());
}

std::vector<std::string> AvailableCourses(Wizard& wizard, const std::string& department) {
    wxListbook* book = wizard.GetCoursePage()->GetPanel()->GetDepartments()->GetBook();
    for (size_t page = 0; page < book->GetPageCount(); ++page)
        if (ToStd(book->GetPageText(page)) == department)
            return Items(*static_cast<wxListBox*>(book->GetPage(page)));
    ADD_FAILURE() << "no department " << department;
    return {};
}

std::vector<std::string> HintRows(Wizard& wizard) { return wizard.GetHintsPage()->GetPanel()->GetCodes(); }

void ChooseTerm(Wizard& wizard, const std::string& code, Term term) {
    const auto row = HintRow(wizard, code);
    // The not-found marker from HintRow; the failure is already recorded, so nothing is set.
    if (row == HintRows(wizard).size())
        return;
    auto* panel = wizard.GetHintsPage()->GetPanel()->GetRows()[row];
    (term == Term::fall ? panel->fall : term == Term::spring ? panel->spring : panel->either)->SetValue(true);
}

Term ChosenTerm(Wizard& wizard, const std::string& code) {
    const auto row = HintRow(wizard, code);
    if (row == HintRows(wizard).size())
        return Term::either;
    auto* panel = wizard.GetHintsPage()->GetPanel()->GetRows()[row];
    // Exactly one of the three buttons must be set; each bool adds as 0 or 1.
    EXPECT_EQ(panel->fall->GetValue() + panel->spring->GetValue() + panel->either->GetValue(), 1);
    return panel->fall->GetValue() ? Term::fall : panel->spring->GetValue() ? Term::spring : Term::either;
}

std::vector<bool> CheckedConfigurations(Wizard& wizard) {
    std::vector<bool> checked;
    for (const auto* box : wizard.GetConfigurationPage()->GetPanel()->GetBoxes())
        checked.push_back(box->check->GetValue());
    return checked;
}

void CheckConfigurations(Wizard& wizard, const std::vector<bool>& checked) {
    const auto& boxes = wizard.GetConfigurationPage()->GetPanel()->GetBoxes();
    // One entry per box is required; otherwise the ASSERT returns before any box is changed.
    ASSERT_EQ(boxes.size(), checked.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->check->SetValue(checked[i]);
}

std::vector<std::string> ShownConfigurations(Wizard& wizard) {
    std::vector<std::string> shown;
    for (const auto* box : wizard.GetConfigurationPage()->GetPanel()->GetBoxes()) {
        std::string text;
        for (const wxStaticText* entry : box->configuration->entries())
            text += (text.empty() ? "" : " ") + LabelOf(entry);
        shown.push_back(text);
    }
    return shown;
}

bool OnPage(Wizard& wizard, wxWizardPage* page) { return wizard.GetCurrentPage() == page && page->IsShown(); }

bool WaitForGeneration(Wizard& wizard, std::chrono::milliseconds timeout) {
    GenerationPage* page = wizard.GetGenerationPage();
    // True only once generation has stopped and the page reports complete; false if the timeout
    // passes first.
    return YieldUntil([page] { return !page->IsGenerating() && page->IsComplete(); }, timeout);
}

std::string LabelOf(const wxWindow* window) { return window == nullptr ? "" : ToStd(window->GetLabel()); }

int WizardShown::OnInvoked(Wizard* wizard) const {
    // Shown as RunWizard would show it, but not modally: the script runs here
    // and a finished or cancelled wizard hides itself with its result.
    wizard->SetReturnCode(wxID_NONE);
    wizard->Show();
    YieldFor(std::chrono::milliseconds(20));
    script_(*wizard);
    // A wizard still shown after the script neither finished nor was cancelled; it is hidden and
    // reported as cancelled so the caller is not left with it open.
    if (wizard->IsShown()) {
        ADD_FAILURE() << "the wizard was left open";
        wizard->Hide();
        return wxID_CANCEL;
    }
    return wizard->GetReturnCode();
}

MessageBox CancelConfirmation(int answer) {
    return MessageBox("Are you sure you want to cancel the wizard?", "Confirmation", answer);
}

WizardShown CompleteWizard(WizardChoices choices) {
    return WizardShown([choices](Wizard& wizard) {
        // Each page is handled only if the wizard is on it, so pages it skips are passed over;
        // only the generation page is required.
        if (OnPage(wizard, wizard.GetStudySessionPage()))
            PressNext(wizard);
        if (OnPage(wizard, wizard.GetCoursePage())) {
            AddCourses(wizard, choices.courses);
            PressNext(wizard);
        }
        if (OnPage(wizard, wizard.GetHintsPage())) {
            for (const auto& [code, term] : choices.terms)
                ChooseTerm(wizard, code, term);
            PressNext(wizard);
        }
        if (OnPage(wizard, wizard.GetConfigurationPage())) {
            if (!choices.configurations.empty()) {
                // Every box is unchecked, then the boxes at the given indices are checked, and
                // at() throws for an index past the last box; an empty list leaves the page's own
                // checks.
                std::vector<bool> checked(CheckedConfigurations(wizard).size(), false);
                for (const unsigned index : choices.configurations)
                    checked.at(index) = true;
                CheckConfigurations(wizard, checked);
            }
            PressNext(wizard);
        }
        ASSERT_TRUE(OnPage(wizard, wizard.GetGenerationPage()));
        ASSERT_TRUE(WaitForGeneration(wizard));
        PressNext(wizard);
    });
}

WizardShown CancelWizard() {
    // wxTEST_DIALOG answers the confirmation box raised by the cancel click with
    // CancelConfirmation().
    return WizardShown([](Wizard& wizard) { wxTEST_DIALOG(PressCancel(wizard), CancelConfirmation()); });
}

WizardSession::WizardSession() { timer_.Bind(wxEVT_TIMER, &WizardSession::OnTick, this); }

WizardSession::~WizardSession() = default;

// Steps run in the order added; each tick polls the first step's ready until it returns true or
// the step timeout passes.
WizardSession& WizardSession::Then(std::string name, std::function<bool(Wizard&)> ready,
                                   std::function<void(Wizard&)> act) {
    steps_.push_back({std::move(name), std::move(ready), std::move(act)});
    return *this;
}

WizardSession& WizardSession::Then(std::string name, std::function<void(Wizard&)> act) {
    // With no ready test, the step runs on the first tick after the wizard appears.
    return Then(std::move(name), [](Wizard&) { return true; }, std::move(act));
}

void WizardSession::Run(const std::function<void()>& code, std::chrono::milliseconds step_timeout) {
    // The timeout applies to each step separately; its clock restarts when the wizard appears and
    // after each step runs.
    step_timeout_ = step_timeout;
    {
        // This hook answers every dialog: the wizard runs, others are
        // answered or failed here.
        RealModalDialogs real;
        Register();
        code();
        Unregister();
    }
    // Stopped here as well, in case the wizard never reached Exit.
    timer_.Stop();
    // Anything left over was never reached before the wizard closed or never appeared; each is a
    // failure, and both queues are cleared so the session can be reused.
    for (const auto& step : steps_)
        ADD_FAILURE() << "step not taken: " << step.name;
    for (const auto& answer : answers_)
        ADD_FAILURE() << "not shown: " << answer->GetDescription().utf8_str();
    steps_.clear();
    answers_.clear();
}

int WizardSession::Enter(wxDialog* dialog) {
    // The wizard itself is not answered: wxID_NONE lets it run, and the timer starts feeding steps
    // every 5 ms.
    if (auto* wizard = dynamic_cast<Wizard*>(dialog)) {
        wizard_ = wizard;
        step_started_ = std::chrono::steady_clock::now();
        timer_.Start(5);
        return wxID_NONE;
    }
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_str() << "\"";
        return wxID_CANCEL;
    }
    // Other dialogs take the oldest queued answer, and a result of wxID_NONE means that answer did
    // not apply to this dialog.
    const auto answer = answers_.front();
    answers_.pop_front();
    const int result = answer->Invoke(dialog);
    if (result != wxID_NONE)
        return result;
    ADD_FAILURE() << "expected " << answer->GetDescription().utf8_str() << ", another dialog was shown";
    return wxID_CANCEL;
}

void WizardSession::Exit(wxDialog* dialog) {
    if (dialog == wizard_) {
        timer_.Stop();
        wizard_ = nullptr;
    }
}

void WizardSession::OnTick(wxTimerEvent&) {
    // acting_ stops a tick that arrives while a step's act is still running, for example from a
    // nested event loop, from starting another step.
    if (acting_ || wizard_ == nullptr || steps_.empty())
        return;
    acting_ = true;
    Step& step = steps_.front();
    if (step.ready(*wizard_)) {
        // The step is moved out and popped before act runs, so anything act triggers sees the next
        // step at the front.
        Step taken = std::move(step);
        steps_.pop_front();
        taken.act(*wizard_);
        step_started_ = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - step_started_ > step_timeout_) {
        ADD_FAILURE() << "step never ready: " << step.name;
        // The remaining steps are dropped and a modal wizard is ended with cancel, so Run does not
        // wait on it forever.
        steps_.clear();
        if (wizard_->IsModal())
            wizard_->EndModal(wxID_CANCEL);
    }
    acting_ = false;
}

DataLimit::DataLimit(std::uint64_t headroom) {
    std::ifstream status("/proc/self/status");
    std::uint64_t data_kb = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmData:", 0) == 0)
            data_kb = std::stoull(line.substr(7));
    EXPECT_GT(data_kb, 0u);
    // The old limit is kept for the destructor; the new soft limit is the current data size plus
    // headroom bytes, so 12345 kB with a headroom of 1048576 gives 13689856 bytes.
    getrlimit(RLIMIT_DATA, &old_);
    rlimit limit = old_;
    limit.rlim_cur = data_kb * 1024 + headroom;
    EXPECT_EQ(setrlimit(RLIMIT_DATA, &limit), 0);
}

DataLimit::~DataLimit() { setrlimit(RLIMIT_DATA, &old_); }

void RealClick(wxWindow* window) {
    ASSERT_NE(window, nullptr);
    wxUIActionSimulator mouse;
    // Moves the real pointer to the window's centre on screen, waits 30 ms, then clicks there.
    mouse.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
    YieldFor(std::chrono::milliseconds(30));
    mouse.MouseClick();
}

} // namespace kestrix::gui_test
