#pragma once
// Modal dialogs that really run, driven as a user drives them. Where
// wxTEST_DIALOG answers a dialog without showing it, a DialogScript lets the
// program's own dialogs (the update dialogs, the progress dialog with its
// job) run in their modal loops and acts on them from there.
//
// The dialogs are expected in the order of the script's steps:
//   - Box(...) answers a message box at once, checking its text and caption;
//   - Shown<T>(description, act) lets a dialog of type T run for real, and
//     calls act on it every few milliseconds (from a timer of its own, so it
//     also fires while the dialog runs nested loops) until act returns true.
//     An act looks and clicks; it never waits itself, since the dialog's own
//     work (an update job) runs in the same event loop.
// Any dialog the script does not expect fails the test and is cancelled; a
// dialog still open a minute after it was shown fails the test and is ended.
// The script checks at its end that every step was used.

#include "gui_harness.hpp"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/testing.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrix::gui_test {

class DialogScript : public wxModalDialogHook {
public:
    struct Step {
        std::string description;
        /// The answer for a dialog that is not shown; wxID_NONE when the
        /// dialog is not the expected one.
        std::function<int(wxDialog*)> answer;
        /// For a dialog shown for real: whether it is the expected one, and
        /// what to do with it.
        std::function<bool(wxDialog*)> matches;
        std::function<bool(wxDialog&)> act;
    };

    explicit DialogScript(std::vector<Step> steps);
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    /// Every step has been used.
    bool Finished() const { return steps_.empty(); }

    /// A message box with exactly this text and caption, answered with answer
    /// (wxID_YES, wxID_NO, wxID_OK). check, when given, sees the box first.
    static Step Box(std::string message, std::string caption, int answer = wxID_OK,
                    std::function<void(wxMessageDialog&)> check = {});
    /// The same for a message that begins with text.
    static Step BoxStartingWith(std::string text, std::string caption, int answer = wxID_OK);

    /// A dialog answered by a wxTEST_DIALOG expectation of the harness
    /// (CompleteWizard, CancelWizard, ...).
    template <typename Expectation>
    static Step Expected(std::string description, Expectation expectation) {
        Step step;
        step.description = std::move(description);
        step.answer = [expectation = std::move(expectation)](wxDialog* dialog) {
            return static_cast<const wxModalExpectation&>(expectation).Invoke(dialog);
        };
        return step;
    }

    /// A dialog of type T, shown for real and driven by act.
    template <typename T>
    static Step Shown(std::string description, std::function<bool(T&)> act) {
        Step step;
        step.description = std::move(description);
        step.matches = [](wxDialog* dialog) { return dynamic_cast<T*>(dialog) != nullptr; };
        step.act = [act = std::move(act)](wxDialog& dialog) { return act(static_cast<T&>(dialog)); };
        return step;
    }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    class Driver;

    RealModalDialogs real_;
    std::deque<Step> steps_;
    std::vector<std::unique_ptr<Driver>> drivers_;
};

/// An act that clicks the button labelled label in the dialog once it is
/// enabled, and is done.
template <typename T>
std::function<bool(T&)> ClickWhenEnabled(const wxString& label);

/// Sends Escape to the window with the keyboard focus inside dialog, as the
/// key does.
void PressEscape(wxDialog& dialog);

} // namespace kestrix::gui_test

#include <wx/button.h>

namespace kestrix::gui_test {

template <typename T>
std::function<bool(T&)> ClickWhenEnabled(const wxString& label) {
    return [label](T& dialog) {
        wxButton* button = FindWindow<wxButton>(&dialog, label);
        if (button == nullptr) {
            ADD_FAILURE() << "no button " << label.utf8_str() << " in \"" << dialog.GetTitle().utf8_str() << "\"";
            dialog.EndModal(wxID_CANCEL);
            return true;
        }
        if (!button->IsEnabled())
            return false;
        Click(button);
        return true;
    };
}

} // namespace kestrix::gui_test
