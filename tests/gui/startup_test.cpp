/*
 * Drives the application's start-up through AppContext, which reads a fake argv and then does one
 * of three things. It reports a usage or open error in a message box and leaves no main window, or
 * it opens the named course load in a shown GUIShell, or it shows the start panel when no file is
 * given. Each test builds its own context on the harness's manager() and answers each expected
 * dialog through wxTEST_DIALOG. Menus stay disabled and the wizard waits until the event loop goes
 * idle, so tests pump the loop with YieldUntil before checking them. The last two tests cover the
 * last-resort handling of exceptions from a main window's handlers and the text RunCatchingText
 * makes of each kind of exception.
 */
#include "gui_harness.hpp"
#include "wizard_driver.hpp"

#include "AppContext.hpp"
#include "CommonTasksPanel.hpp"
#include "VorelApp.hpp"
#include "exception_text.hpp"

#include "kestrix/course_load.hpp"
#include "support/temp_dir.hpp"
#include "vorel/core/error.hpp"

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/menu.h>

#include <new>
#include <stdexcept>

namespace vm = vorel::mediator;
using namespace kestrix::gui_test;

namespace {

// argv as the program receives it.
struct Arguments {
    // Each pointer aims into a string of words_, which is filled before the loop and not changed
    // afterwards, so the pointers stay valid while the object lives in place.
    explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {
        for (auto& word : words_)
            pointers_.push_back(word.data());
        // A null entry follows the last word, as argv[argc] does in a C main, and argc leaves it
        // out.
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// Yields 20 ms first so pending events, destruction included, get to run; a GUIShell already
// queued in wxPendingDelete counts as gone.
bool AnyMainWindowLeft() {
    YieldFor(std::chrono::milliseconds(20));
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<GUIShell*>(window) != nullptr && !wxPendingDelete.Member(window))
            return true;
    return false;
}

// A header line, then two lines that each pair a courses file with a course code; the valid-file
// test expects these to give two configurations.
const std::string two_configurations = "CLD3\ncourses_artsci.txt\tCHM247H1FS\ncourses_artsci.txt\tPHY131H1SF\n";

} // namespace

TEST(StartUp, TwoArgumentsShowTheUsageErrorAndNoWindow) {
    Arguments arguments({"kestrix", "a.cld", "b.cld"});
    std::unique_ptr<AppContext> context;
    // The constructor must show exactly this box, and the lambda also checks that it has the error
    // icon and no Cancel button. context is assigned inside the macro so the test can inspect it
    // afterwards.
    wxTEST_DIALOG(context = std::make_unique<AppContext>(manager(), arguments.argc(), arguments.argv()),
                  MessageBox("Usage: Kestrix [course load file]", "Error", wxID_OK, [](wxMessageDialog& box) {
                      EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                      EXPECT_FALSE(box.GetMessageDialogStyle() & wxCANCEL);
                  }));
    EXPECT_EQ(context->main_window(), nullptr);
    EXPECT_FALSE(AnyMainWindowLeft());
}

TEST(StartUp, MissingFileShowsTheOpenErrorAndLeavesNoWindow) {
    kestrix::test::temp_dir files;
    // The temporary directory exists, but nothing named missing.cld is written into it;
    // StartingWith matches only the start of the message.
    const std::string missing = (files / "missing.cld").string();
    Arguments arguments({"kestrix", missing});
    std::unique_ptr<AppContext> context;
    wxTEST_DIALOG(context = std::make_unique<AppContext>(manager(), arguments.argc(), arguments.argv()),
                  MessageBox::StartingWith("Error: Failed to open file '" + missing + "'",
                                           "Unable to open course load"));
    EXPECT_EQ(context->main_window(), nullptr);
    EXPECT_FALSE(AnyMainWindowLeft());
}

TEST(StartUp, ValidFileOpensAtOnceButMenusAndWizardWaitForTheFirstIdleEvent) {
    kestrix::test::temp_dir files;
    const auto path = files.write("plan.cld", two_configurations);
    Arguments arguments({"kestrix", path.string()});
    AppContext context(manager(), arguments.argc(), arguments.argv());
    GUIShell* shell = context.main_window();
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->IsShown());
    // Menus are still disabled here because the window is shown during construction, before any
    // idle event.
    EXPECT_FALSE(MenusEnabled(*shell));
    ASSERT_NE(shell->GetCourseLoad(), nullptr);
    EXPECT_EQ(shell->GetCourseLoad()->GetConfigurationCount(), 2u);
    EXPECT_EQ(TitleOf(*shell), "Kestrix [plan.cld]");

    // The wizard runs on the opened load once the loop is idle; cancelling
    // it closes the load.
    wxTEST_DIALOG(EXPECT_TRUE(YieldUntil([shell] { return !shell->IsInitPending(); })), CancelWizard());
    EXPECT_TRUE(MenusEnabled(*shell));
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
    EXPECT_EQ(TitleOf(*shell), "Kestrix");
    // Destroy only queues a top-level window for deletion; AnyMainWindowLeft yields so that the
    // deletion completes.
    shell->Destroy();
    EXPECT_FALSE(AnyMainWindowLeft());
}

TEST(StartUp, NoArgumentShowsTheStartPanelAndEnablesTheMenusWhenIdle) {
    Arguments arguments({"kestrix"});
    AppContext context(manager(), arguments.argc(), arguments.argv());
    GUIShell* shell = context.main_window();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(TitleOf(*shell), "Kestrix");
    EXPECT_FALSE(MenusEnabled(*shell));
    ASSERT_NE(shell->GetCommonTasksPanel(), nullptr);
    EXPECT_NE(FindWindow<wxButton>(shell, "&New course load..."), nullptr);
    EXPECT_NE(FindWindow<wxButton>(shell, "&Open course load..."), nullptr);
    EXPECT_TRUE(YieldUntil([shell] { return MenusEnabled(*shell); }));
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
    // Save stays disabled while no course load is open, even once the other menus are on.
    EXPECT_FALSE(shell->GetMenuBar()->IsEnabled(GUIShell::ID_FILE_SAVE));
    shell->Destroy();
}

TEST(LastResort, ExceptionFromAHandlerOfTheMainWindowIsShownAndMarksTheRunFailed) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::string message;
        std::string caption;
    };
    const std::vector<Case> cases = {
        {"out of memory", [] { throw std::bad_alloc(); }, "Out Of Memory!", "Message"},
        {"program error", [] { throw vm::error_t("Disk gone", "unknown", "save"); }, "Error: Disk gone\nSource: save\n",
         "Error"},
        {"other std::exception", [] { throw std::runtime_error("bad state"); }, "bad state", "Error"},
        {"not a std::exception", [] { throw 42; }, "A non-std exception has been thrown. Exiting.", "Message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellSession shell;
        auto* button = new wxButton(shell->GetMainPanel(), wxID_ANY, "&Fail");
        // The handler captures the case by reference, which stays valid because cases outlives
        // every iteration.
        shell->Bind(wxEVT_BUTTON, [&c](wxCommandEvent&) { c.fault(); }, button->GetId());
        wxTEST_DIALOG(Click(button), MessageBox(c.message, c.caption));
        EXPECT_TRUE(static_cast<VorelApp*>(wxTheApp)->FatalErrorOccurred());
    }
}

TEST(ExceptionText, EveryExceptionGivesAText) {
    // Nothing is thrown here, so the result is empty; for the program error below, the middle
    // constructor argument does not appear in the text.
    EXPECT_FALSE(kestrix::ui::RunCatchingText([] {}));
    EXPECT_EQ(*kestrix::ui::RunCatchingText([] { throw vm::parser_error_t("not a valid course load file", "unknown",
                                                                          "add"); }),
              "Error: not a valid course load file\nSource: add\n");
    EXPECT_EQ(*kestrix::ui::RunCatchingText([] { throw std::filesystem::filesystem_error(
                                                  "cannot read", std::make_error_code(std::errc::io_error)); }),
              wxString(std::filesystem::filesystem_error("cannot read", std::make_error_code(std::errc::io_error))
                           .what()));
    EXPECT_EQ(*kestrix::ui::RunCatchingText([] { throw 1; }), "An unknown error occurred.");
}
