#pragma once
// Runs a real modal dialog under a test's control: while a ModalScript<T>
// lives, a dialog of type T that the program shows modally runs its own
// modal loop for real (no expectation answers it), and the script runs
// inside that loop as soon as it starts, clicking what a user would click.
// The script must end the dialog through its buttons; if it leaves the
// dialog open, the test fails and the dialog is ended with wxID_ABORT.
// Message boxes the script causes are answered with wxTEST_DIALOG inside
// the script.

#include "gui_harness.hpp"

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>

namespace kestrix::gui_test {

template <typename T>
class ModalScript : public wxModalDialogHook {
public:
    explicit ModalScript(std::function<void(T&)> script) : script_(std::move(script)) { Register(); }
    ~ModalScript() override { Unregister(); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    /// How many dialogs of type T were shown.
    int runs() const { return runs_; }

protected:
    int Enter(wxDialog* dialog) override {
        T* typed = dynamic_cast<T*>(dialog);
        if (typed == nullptr)
            return wxID_NONE;
        ++runs_;
        // Queued on the dialog itself: it runs once the dialog's loop does.
        typed->CallAfter([this, typed] {
            script_(*typed);
            if (typed->IsModal()) {
                ADD_FAILURE() << "the script left the dialog open";
                typed->EndModal(wxID_ABORT);
            }
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    RealModalDialogs real_;
    std::function<void(T&)> script_;
    int runs_ = 0;
};

} // namespace kestrix::gui_test
