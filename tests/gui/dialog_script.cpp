/*
 * Implements the modal hook behind the script. Enter takes the next step for every modal dialog. A
 * step with an answer returns it at once. A shown step gets a Driver timer that calls act until it
 * reports done. Exit stops and drops that dialog's driver, and the destructor fails the test for
 * each step left unused.
 */
#include "dialog_script.hpp"

#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>

namespace kestrix::gui_test {

namespace {

std::string ToStd(const wxString& text) { return std::string(text.utf8_str()); }

// Notify ends a shown dialog with wxID_CANCEL once it has been open longer than this.
constexpr auto longest_shown = std::chrono::seconds(60);

} // namespace

// Calls a step's act on its dialog from a timer of its own: a timer whose
// callback is running does not fire again in the nested loops that the
// callback starts, but another timer does.
class DialogScript::Driver : public wxTimer {
public:
    Driver(wxDialog* dialog, Step step)
        : dialog_(dialog), step_(std::move(step)), started_(std::chrono::steady_clock::now()) {
        // Polls every 5 ms until Exit stops the timer; done_ keeps act from running again after it
        // returned true.
        Start(5);
    }
    wxDialog* dialog() const { return dialog_; }

    void Notify() override {
        if (done_)
            return;
        // Checked before IsShown, so a dialog that never becomes visible is still cancelled after
        // the limit.
        if (std::chrono::steady_clock::now() - started_ > longest_shown) {
            done_ = true;
            ADD_FAILURE() << step_.description << " still open after a minute";
            dialog_->EndModal(wxID_CANCEL);
            return;
        }
        if (!dialog_->IsShown())
            return;
        done_ = step_.act(*dialog_);
    }

private:
    wxDialog* dialog_;
    Step step_;
    std::chrono::steady_clock::time_point started_;
    bool done_ = false;
};

// Register routes every modal dialog through Enter and Exit until the destructor unregisters.
DialogScript::DialogScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) { Register(); }

DialogScript::~DialogScript() {
    Unregister();
    for (const Step& step : steps_)
        ADD_FAILURE() << "expected dialog not shown: " << step.description;
}

int DialogScript::Enter(wxDialog* dialog) {
    const wxString title = dialog->GetTitle();
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << ToStd(title) << "\"";
        return wxID_CANCEL;
    }
    // The step is consumed even when the dialog does not match, so one wrong dialog shifts the
    // rest of the script.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.answer) {
        const int answer = step.answer(dialog);
        // wxID_NONE means the dialog is not the expected one; any other value becomes the dialog's
        // result without it being shown.
        if (answer != wxID_NONE)
            return answer;
    } else if (step.matches(dialog)) {
        drivers_.push_back(std::make_unique<Driver>(dialog, std::move(step)));
        // wxID_NONE lets the dialog run its real modal loop while the Driver acts on it.
        return wxID_NONE;
    }
    ADD_FAILURE() << "dialog \"" << ToStd(title) << "\" shown where the script expected " << step.description;
    return wxID_CANCEL;
}

void DialogScript::Exit(wxDialog* dialog) {
    // Only dialogs shown for real have drivers; for answered ones the loop finds nothing.
    for (auto it = drivers_.begin(); it != drivers_.end(); ++it)
        if ((*it)->dialog() == dialog) {
            (*it)->Stop();
            // Stop comes before erase so the destroyed Driver gets no further Notify.
            drivers_.erase(it);
            return;
        }
}

DialogScript::Step DialogScript::Box(std::string message, std::string caption, int answer,
                                     std::function<void(wxMessageDialog&)> check) {
    Step step;
    step.description = "message box \"" + message + "\"";
    step.answer = [message = std::move(message), caption = std::move(caption), answer,
                   check = std::move(check)](wxDialog* dialog) {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr)
            return static_cast<int>(wxID_NONE);
        EXPECT_EQ(ToStd(box->GetMessage()), message);
        EXPECT_EQ(ToStd(box->GetCaption()), caption);
        if (check)
            check(*box);
        return answer;
    };
    return step;
}

DialogScript::Step DialogScript::BoxStartingWith(std::string text, std::string caption, int answer) {
    // Box supplies the description; its answer is then replaced by a prefix check without a check
    // callback.
    Step step = Box(text, caption, answer);
    step.answer = [text = std::move(text), caption = std::move(caption), answer](wxDialog* dialog) {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr)
            return static_cast<int>(wxID_NONE);
        // A message shorter than text comes back whole from substr and so fails the comparison.
        EXPECT_EQ(ToStd(box->GetMessage()).substr(0, text.size()), text);
        EXPECT_EQ(ToStd(box->GetCaption()), caption);
        return answer;
    };
    return step;
}

void PressEscape(wxDialog& dialog) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(key);
}

} // namespace kestrix::gui_test
