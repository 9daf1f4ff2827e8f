#pragma once
// The GUI test harness. One executable (kestrix_gui_tests, label gui) runs
// every window test on a real display; under ctest it runs through xvfb-run
// when there is no DISPLAY.
//
// How it runs (gui_main.cpp): wxWidgets comes up with GuiTestApp, a VorelApp
// (so the real last-resort exception handlers are in force) whose OnInit
// only prepares the test data; the tests then run inside the real main loop,
// started from its first round of pending events. A wx assert becomes a test
// failure, and so does any modal dialog that no test expected: it is
// dismissed with Cancel instead of waiting for a user.
//
// The data: the process's single TimetableManager works on a temporary copy
// of tests/fixtures/cli/data (the working directory while the tests run);
// manager() gives it to tests. Its "update.dat" records harness_today.
//
// The network: every test starts in the offline update environment, where
// neither the program's website nor the faculty site answers (a refused
// port on 127.0.0.1), today is harness_today (so the start-up data check
// has nothing to do), and the browser only records addresses. Tests of the
// updates put their own environment in force (update_support.hpp).
//
// Writing a test:
//   - Bring the real main window up with ShellSession (optionally with a
//     course load path); it waits for the first idle event and destroys the
//     window at the end.
//   - Send commands as a click sends them: Click(button) for buttons,
//     SelectMenuItem(frame, id) for menu items (fails on a disabled item,
//     which a user could not click). wxUIActionSimulator works too.
//   - Answer dialogs with wxTEST_DIALOG(code, expectations...): MessageBox(...)
//     checks a message box's text and caption and gives the answer;
//     FileChosen(path) or FileDialogCancelled() answers a file dialog.
//   - The course selection wizard is driven through wizard_driver.hpp:
//     CompleteWizard(choices) and CancelWizard() are the expectations of a
//     user who finishes it with the given courses or cancels it; the
//     display then shows the timetables without a dialog.
//   - Let the program's own dialogs run for real, and act on them as a user
//     does, with a DialogScript (dialog_script.hpp); the update tests get
//     their servers, dates and data directory guard from update_support.hpp.
//   - Wait with YieldUntil(condition), a bounded wxYield loop.
//   - Find what the user sees with FindWindow<T>(root, label).

#include "FileDialog.hpp"
#include "GUIShell.hpp"
#include "update/UpdateEnvironment.hpp"

#include "vorel/core/error.hpp"

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrix::detail {
class TimetableManager;
}

namespace kestrix::gui_test {

/// The single manager of the test process, on the copy of the fixture data.
kestrix::detail::TimetableManager& manager();
/// The data directory the manager reads (a temporary copy).
const std::filesystem::path& data_directory();
/// tests/fixtures.
std::filesystem::path fixtures_directory();

/// The date recorded in the test data's "update.dat", and today's date in
/// the offline update environment.
inline const kestrix::detail::calendar_date harness_today{2025, 9, 1};
/// The environment every test starts with (see above).
kestrix::ui::UpdateEnvironment OfflineUpdateEnvironment();
/// The addresses shown in the browser since the test process started.
std::vector<std::string>& BrowserRequests();

/// Yields to the event loop (events, pending events, idle) until condition
/// holds or timeout passes; returns the last value of condition.
bool YieldUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
/// Yields for a while, for effects that have nothing to wait on.
void YieldFor(std::chrono::milliseconds duration);

/// Sends the button's wxEVT_BUTTON as a click does (through the window's
/// safe event processing, so an exception reaches the application's
/// last-resort handler as in the running program).
void Click(wxWindow* button);
/// Sends the menu command as choosing the item does. Fails the test and
/// sends nothing when the item or its menu is disabled.
bool SelectMenuItem(wxFrame* frame, int id);

/// The first window under root (root included) of type T whose label is
/// label (any label when empty); null when there is none.
wxWindow* FindWindowImpl(wxWindow* root, const std::function<bool(wxWindow*)>& matches);
template <typename T>
T* FindWindow(wxWindow* root, const wxString& label = wxString()) {
    return static_cast<T*>(FindWindowImpl(root, [&](wxWindow* window) {
        return dynamic_cast<T*>(window) != nullptr && (label.empty() || window->GetLabel() == label);
    }));
}

/// Expects a message box with this text and caption (message box defaults:
/// caption "Message") and answers it (wxID_OK, wxID_YES, wxID_NO,
/// wxID_CANCEL). check, when given, sees the dialog first (its style, ...).
class MessageBox : public wxExpectModalBase<wxMessageDialog, MessageBox> {
public:
    MessageBox(std::string message, std::string caption, int answer = wxID_OK,
               std::function<void(wxMessageDialog&)> check = {});
    /// The same for a message that begins with text.
    static MessageBox StartingWith(std::string text, std::string caption, int answer = wxID_OK);

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;

private:
    std::string message_;
    std::string caption_;
    int answer_;
    std::function<void(wxMessageDialog&)> check_;
    bool prefix_only_ = false;
};

/// For its lifetime a modal dialog that no wxTEST_DIALOG answers really runs
/// modally (a test that ends it itself, through its buttons).
class RealModalDialogs {
public:
    RealModalDialogs();
    ~RealModalDialogs();
    RealModalDialogs(const RealModalDialogs&) = delete;
    RealModalDialogs& operator=(const RealModalDialogs&) = delete;
};

/// A file dialog of the program answered with path, or cancelled.
class FileChosen : public wxExpectModalBase<FileDialog, FileChosen> {
public:
    explicit FileChosen(std::filesystem::path path) : path_(std::move(path)) {}

protected:
    int OnInvoked(FileDialog* dialog) const override;

private:
    std::filesystem::path path_;
};
class FileDialogCancelled : public wxExpectModalBase<FileDialog, FileDialogCancelled> {
protected:
    int OnInvoked(FileDialog*) const override { return wxID_CANCEL; }
};


/// Drives the load open in shell from a file to generated timetables (all
/// stored configurations) and displays it, as a finished wizard does.
void DisplayOpenedCourseLoad(GUIShell& shell);

/// The real main window on the test data, as AppContext starts it: shown,
/// menus disabled until the first idle event, which the constructor waits
/// for. Destroys the window when it goes away.
class ShellSession {
public:
    explicit ShellSession(const std::string& course_load_path = "", bool wait_for_init = true);
    ~ShellSession();
    ShellSession(const ShellSession&) = delete;
    ShellSession& operator=(const ShellSession&) = delete;

    GUIShell& operator*() const { return *shell_; }
    GUIShell* operator->() const { return shell_; }
    GUIShell* get() const { return shell_; }
    /// The window is gone (closed by the test).
    bool destroyed() const;
    /// Waits for DelayedInit to have run.
    void WaitForInit();

private:
    GUIShell* shell_;
};

/// The title a user sees and whether the Save item is enabled.
std::string TitleOf(const wxFrame& frame);
bool MenusEnabled(const GUIShell& shell);

/// Reads a whole file ("" when missing).
std::string ReadFile(const std::filesystem::path& path);

} // namespace kestrix::gui_test
