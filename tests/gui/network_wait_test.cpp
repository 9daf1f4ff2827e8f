// The window program while a download waits on a slow server: the event
// loop keeps turning (windows repaint, timers fire, the progress dialog is
// alive), the main window takes no input, and a second check or update
// never starts.
#include "dialog_script.hpp"
#include "update_support.hpp"

#include "update/UpdateDialog.hpp"
#include "update/UpdateProgressDialog.hpp"

#include "support/temp_dir.hpp"

#include <wx/timer.h>

#include <chrono>

using namespace kestrix::gui_test;
using kestrix::test::refusing_port;
using kestrix::test::temp_dir;
using kestrix::test::website_server;
using Script = DialogScript;

namespace {

// The only delay in each test: at the 10 ms timer below, an 800 ms wait leaves room for about 80
// loop turns, well above the thresholds the tests check.
constexpr auto slow_answer = std::chrono::milliseconds(800);

// Counts the turns of the event loop: a timer that fires every 10 ms
// whenever the loop runs.
class LoopTurns : public wxTimer {
public:
    // The timer starts in the constructor, so counting begins before the menu command is sent;
    // each_ then receives the count after every increment.
    explicit LoopTurns(std::function<void(int)> each = {}) : each_(std::move(each)) { Start(10); }
    // Stopping in the destructor keeps the timer from calling Notify on an object that no longer
    // exists.
    ~LoopTurns() override { Stop(); }
    void Notify() override {
        ++turns;
        if (each_)
            each_(turns);
    }
    // Public so the dialog script can read how many turns had passed when it ran.
    int turns = 0;

private:
    std::function<void(int)> each_;
};

} // namespace

// The update check's one request is slowed, and a timer callback probes the main window in the
// middle of the wait.
TEST(NetworkWait, WhileTheCheckWaitsTheLoopTurnsTheWindowIsBlockedAndASecondCommandStartsNothing) {
    HarnessDataGuard guard;
    website_server site;
    refusing_port nobody;
    site.put("update2.dat", ChangeRecord(harness_today, harness_today));
    // Only update2.dat is slowed, so the check sits in its network wait for slow_answer before the
    // up-to-date dialog can appear.
    site.delay("update2.dat", slow_answer);
    ShellSession shell;
    // The check talks to the local site; the second address refuses connections.
    kestrix::ui::ScopedUpdateEnvironment environment(
        EnvironmentFor(site.base_url(), RefusedUrl(nobody), harness_today));

    bool window_enabled_while_waiting = true;
    bool second_command_sent = false;
    // Turn 5 (about 50 ms) falls well inside the 800 ms wait, and it comes only once, so the
    // window is sampled and the second command is sent exactly once.
    LoopTurns turns([&](int turn) {
        if (turn != 5)
            return;
        window_enabled_while_waiting = shell->IsEnabled();
        // A command that reaches the window anyway, as a queued event would.
        wxCommandEvent again(wxEVT_MENU, GUIShell::ID_FILE_UPDATE);
        again.SetEventObject(shell.get());
        // ProcessWindowEvent hands the command to the window at once, so if the window acted on it
        // a second check would start here and the request count below would be 2 rather than 1.
        shell->ProcessWindowEvent(again);
        second_command_sent = true;
    });
    int turns_before_the_answer = 0;
    Script script({Script::Shown<UpdateManager::UpdateDialog>("the up-to-date dialog",
                                                              [&](UpdateManager::UpdateDialog& dialog) {
                                                                  // At least 5 here shows the loop kept turning during
                                                                  // the wait, since the dialog appears only after the
                                                                  // delayed answer.
                                                                  turns_before_the_answer = turns.turns;
                                                                  PressEscape(dialog);
                                                                  return true;
                                                              })});
    // The expectations below read what happened during the check and its dialog, so they assume
    // both are over when this returns.
    SelectMenuItem(shell.get(), GUIShell::ID_FILE_UPDATE);
    EXPECT_TRUE(script.Finished());
    EXPECT_GE(turns_before_the_answer, 5) << "the loop stood still while the check waited";
    EXPECT_TRUE(second_command_sent);
    EXPECT_FALSE(window_enabled_while_waiting);
    // One request means the second command started no second check.
    EXPECT_EQ(RequestsFor(site, "update2.dat"), 1u);
    // After the check, the main window must take input again.
    EXPECT_TRUE(shell->IsEnabled());
}

TEST(NetworkWait, ProgressDialogStaysAliveWhileAnInventoryIsSlowToComeAndOKStillWaitsForTheEnd) {
    HarnessDataGuard guard;
    website_server site;
    refusing_port nobody;
    temp_dir changed;
    WriteChangedFixtureData(changed.path());
    ServeDataAsWebsite(site, changed.path(), NoonUtc(calendar_date(2025, 9, 5)));
    // Only the course inventory is slowed, so the progress dialog is up and running while the
    // download waits.
    site.delay("courses_eng.txt", slow_answer);
    ShellSession shell;
    kestrix::ui::ScopedUpdateEnvironment environment(
        EnvironmentFor(site.base_url(), RefusedUrl(nobody), harness_today));

    // Counts how often the script found the dialog still running; at least 10 shows the dialog
    // kept being serviced during the wait.
    int looks_while_running = 0;
    Script script({
        Script::Shown<UpdateManager::UpdateDialog>("the new-data dialog",
                                                   ClickWhenEnabled<UpdateManager::UpdateDialog>("&Update")),
        Script::Shown<UpdateProgressDialog>("the progress dialog",
                                            [&](UpdateProgressDialog& dialog) {
                                                // While the update runs, OK is clicked and must have
                                                // no effect; the step reports false and the dialog
                                                // stays open.
                                                if (dialog.GetState() == UpdateProgressDialog::running) {
                                                    ++looks_while_running;
                                                    Click(dialog.GetOKButton()); // ignored until the end
                                                    return false;
                                                }
                                                // Any state other than running or done also leaves
                                                // the step unfinished.
                                                if (dialog.GetState() != UpdateProgressDialog::done)
                                                    return false;
                                                // Only once the state is done does OK end the dialog
                                                // and the step.
                                                Click(dialog.GetOKButton());
                                                return true;
                                            }),
    });
    SelectMenuItem(shell.get(), GUIShell::ID_FILE_UPDATE);
    EXPECT_TRUE(script.Finished());
    EXPECT_GE(looks_while_running, 10) << "the dialog stood still while the inventory was slow to come";
    // The course present only in the changed data shows the update completed despite the slow
    // inventory.
    EXPECT_TRUE(CurrentDataHasCourse(added_course_key));
}
