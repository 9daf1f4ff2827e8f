/*
 * Tests the real main window through the harness: its menu items, a title and Save item that
 * follow the open course load's save status, the New, Open, Save and Close flows with their file
 * dialogs and message boxes, the reports when an opened file's courses are missing, the Change
 * courses command, update preparation and the About box. Each test starts its own ShellSession.
 * Dialogs are answered in the order the expectations are listed in wxTEST_DIALOG, and any dialog
 * not listed fails the test. Most tests first bring a load to the displayed state with
 * NewFinishedCourseLoad, OpenAndFinishWizard, or a backend open followed by
 * DisplayOpenedCourseLoad.
 */
#include "gui_harness.hpp"
#include "wizard_driver.hpp"

#include "CommonTasksPanel.hpp"

#include "VorelApp.hpp"

#include "kestrix/build_settings.hpp"
#include "kestrix/course_load.hpp"
#include "support/temp_dir.hpp"

#include <wx/aboutdlg.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>

using namespace kestrix::gui_test;
using kestrix::detail::course_load_state;

namespace {

const WizardChoices year_and_spring{{"MAT137Y1", "HIS101H1"}, {}, {}};
// Is compared byte for byte with the opened file after a save under another name, so both offering
// lines must stay exactly as written.
const std::string two_configurations = "CLD3\ncourses_artsci.txt\tCHM247H1FS\ncourses_artsci.txt\tPHY131H1SF\n";
// The same prompt appears for closing, exiting and update preparation.
const std::string save_prompt = "Would you like to save the currently open course load before closing it?";

bool SaveEnabled(GUIShell& shell) { return shell.GetMenuBar()->IsEnabled(GUIShell::ID_FILE_SAVE); }

// File > New course load..., finished in the wizard: the display shows an
// unsaved course load that has never had a file name.
void NewFinishedCourseLoad(GUIShell& shell) {
    // A failed ASSERT here ends only this helper; the caller continues, with the failure already
    // recorded.
    wxTEST_DIALOG(SelectMenuItem(&shell, GUIShell::ID_FILE_NEW), CompleteWizard(year_and_spring));
    ASSERT_TRUE(shell.GetTimetableViewer().IsDisplayed());
}

// File > Open course load... on path, and the wizard finished on it with all
// its stored configurations.
void OpenAndFinishWizard(GUIShell& shell, const std::filesystem::path& path) {
    // The expectations are met in order: first the file dialog, then the wizard.
    wxTEST_DIALOG(SelectMenuItem(&shell, GUIShell::ID_FILE_OPEN), FileChosen(path), CompleteWizard({}));
}

} // namespace

TEST(MainWindow, MenusHoldTheirItemsWithHelpStrings) {
    ShellSession shell;
    struct Item {
        int id;
        const char* label;
        const char* help;
    };
    // Each item must carry exactly this label, mnemonic and accelerator included, and this
    // status-bar help string.
    for (const Item& item : {
             Item{447, "&New course load...\tCtrl-N", "Run Course Selection Wizard to create a new courseload"},
             Item{448, "&Open course load...\tCtrl-O", "Open an existing course load stored in a *.cld file"},
             Item{449, "&Save course load...\tCtrl-S", "Save the currently open course load to a *.cld file"},
             Item{451, "U&pdate...\tF3", "Update timetable data"},
             Item{452, "E&xit\tAlt-X", "Exit program"},
             Item{453, "&FAQ\tF9", "View Kestrix FAQ"},
             Item{454, "Visit &Website\tF10", "Visit Kestrix website"},
             Item{455, "&About Kestrix...\tF11", "Information dialog"},
         }) {
        SCOPED_TRACE(item.label);
        wxMenuItem* found = shell->GetMenuBar()->FindItem(item.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->GetHelp(), item.help);
    }
    EXPECT_EQ(shell->GetMenuBar()->GetMenuLabel(0), "&File");
    EXPECT_EQ(shell->GetMenuBar()->GetMenuLabel(1), "&Help");
    EXPECT_EQ(shell->GetPosition(), wxPoint(50, 50));
}

TEST(MainWindow, TitleFollowsTheSaveStatusOfTheOpenCourseLoad) {
    kestrix::test::temp_dir files;
    ShellSession shell;
    // Opening through the backend skips the wizard; the cases below set the status directly
    // instead of saving for real.
    ASSERT_TRUE(shell->OpenCourseLoadInBackend(files.write("plan.cld", two_configurations).string()));
    struct Case {
        const char* name;
        kestrix::detail::FileSaveStatus status;
        std::string title;
    };
    // An empty name always reads as unsaved, whatever the flag; otherwise only the file name is
    // shown, with an asterisk while unsaved.
    for (const Case& c : {
             Case{"never saved", {"", false}, "Kestrix [unsaved course load]"},
             Case{"never saved, saved flag", {"", true}, "Kestrix [unsaved course load]"},
             Case{"changed since saved", {"/home/s/plans/plan.cld", false}, "Kestrix [plan.cld*]"},
             Case{"saved", {"/home/s/plans/plan.cld", true}, "Kestrix [plan.cld]"},
             Case{"relative name", {"plan", true}, "Kestrix [plan]"},
         }) {
        SCOPED_TRACE(c.name);
        shell->OnFileSaveStatusChanged(c.status);
        EXPECT_EQ(TitleOf(*shell), c.title);
        EXPECT_TRUE(SaveEnabled(*shell));
    }
    // Without a course load the title is the program's name, whatever the
    // status says, and there is nothing to save.
    shell->PrepareForAutomaticUpdate();
    EXPECT_EQ(TitleOf(*shell), "Kestrix");
    EXPECT_FALSE(SaveEnabled(*shell));
    // A status arriving after the close must not bring a file name back into the title.
    shell->OnFileSaveStatusChanged({"/home/s/plan.cld", false});
    EXPECT_EQ(TitleOf(*shell), "Kestrix");
    EXPECT_FALSE(SaveEnabled(*shell));
}

TEST(MainWindow, RealClickOnNewCourseLoadRunsTheWizardAndCancellingLeavesNoCourseLoad) {
    ShellSession shell;
    auto* button = FindWindow<wxButton>(shell.get(), "&New course load...");
    ASSERT_NE(button, nullptr);
    // Brings the window forward and lets it settle so the simulated mouse lands on the button
    // rather than on another window.
    shell->Raise();
    YieldFor(std::chrono::milliseconds(100));
    bool wizard_ran = false;
    // Built before use so it can be passed to wxTEST_DIALOG below; cancelling inside the wizard
    // needs its own confirmation expectation.
    auto cancel = WizardShown([&](Wizard& wizard) {
        wizard_ran = true;
        // While the wizard runs, the new empty load is open.
        ASSERT_NE(shell->GetCourseLoad(), nullptr);
        EXPECT_EQ(shell->GetCourseLoad()->GetState(), course_load_state::empty);
        EXPECT_TRUE(OnPage(wizard, wizard.GetStudySessionPage()));
        wxTEST_DIALOG(PressCancel(wizard), CancelConfirmation());
    });
    // Moves to the button's centre, pauses so the hover registers, then clicks; the click arrives
    // through the event queue, so the test waits until the wizard has run.
    wxTEST_DIALOG(
        {
            wxUIActionSimulator mouse;
            mouse.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
            YieldFor(std::chrono::milliseconds(50));
            mouse.MouseClick();
            YieldUntil([&] { return wizard_ran; });
        },
        cancel);
    EXPECT_TRUE(wizard_ran);
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
    EXPECT_EQ(TitleOf(*shell), "Kestrix");
    EXPECT_FALSE(SaveEnabled(*shell));
    EXPECT_NE(shell->GetCommonTasksPanel(), nullptr) << "the start panel stays until a wizard finishes";
}

TEST(MainWindow, FinishedWizardReplacesTheStartPanelForGood) {
    ShellSession shell;
    NewFinishedCourseLoad(*shell);
    EXPECT_EQ(shell->GetCommonTasksPanel(), nullptr);
    EXPECT_EQ(FindWindow<wxButton>(shell.get(), "&New course load..."), nullptr);
    EXPECT_EQ(shell->GetSize(), wxSize(700, 500));
    ASSERT_NE(shell->GetCourseLoad(), nullptr);
    EXPECT_EQ(shell->GetCourseLoad()->GetState(), course_load_state::timetables_generated);
    // Never saved, with content: no asterisk.
    EXPECT_EQ(TitleOf(*shell), "Kestrix [unsaved course load]");
    EXPECT_TRUE(SaveEnabled(*shell));
}

TEST(MainWindow, SaveWithoutFileNameAsksForOneAndAppendsTheExtension) {
    kestrix::test::temp_dir files;
    ShellSession shell;
    NewFinishedCourseLoad(*shell);

    // Cancelling the file dialog saves nothing.
    wxTEST_DIALOG(EXPECT_EQ(shell->SaveCourseLoad(), wxID_CANCEL), FileDialogCancelled());
    EXPECT_FALSE(shell->GetCourseLoad()->IsSaved());

    // The chosen name without an extension gets ".cld" appended, and no file is written under the
    // bare name.
    wxTEST_DIALOG(SelectMenuItem(shell.get(), GUIShell::ID_FILE_SAVE), FileChosen(files / "plan"));
    EXPECT_EQ(ReadFile(files / "plan.cld").substr(0, 5), "CLD3\n");
    EXPECT_FALSE(std::filesystem::exists(files / "plan"));
    EXPECT_EQ(TitleOf(*shell), "Kestrix [plan.cld]");
    EXPECT_EQ(shell->GetCourseLoad()->GetFileName(), (files / "plan.cld").string());

    // Nothing changed since: nothing is written, and that is a success.
    std::filesystem::remove(files / "plan.cld");
    EXPECT_EQ(shell->SaveCourseLoad(), wxID_OK);
    EXPECT_FALSE(std::filesystem::exists(files / "plan.cld"));
}

TEST(MainWindow, OverwriteQuestionIsAboutTheFileThatWillBeWritten) {
    kestrix::test::temp_dir files;
    files.write("notes.cld", "old content");
    ShellSession shell;
    NewFinishedCourseLoad(*shell);
    // Names notes.cld, the file that will be written after the extension is appended, not the
    // "notes" typed in the dialog.
    const std::string question = "The file \"notes.cld\" already exists.\nDo you want to replace it?";

    // No keeps the old content and the save returns wxID_CANCEL; Yes below overwrites it.
    wxTEST_DIALOG(EXPECT_EQ(shell->SaveCourseLoad(), wxID_CANCEL),
                  FileChosen(files / "notes"),
                  MessageBox(question, "Save course load", wxID_NO));
    EXPECT_EQ(files.read("notes.cld"), "old content");
    EXPECT_FALSE(shell->GetCourseLoad()->IsSaved());

    wxTEST_DIALOG(EXPECT_EQ(shell->SaveCourseLoad(), wxID_OK), FileChosen(files / "notes"),
                  MessageBox(question, "Save course load", wxID_YES));
    EXPECT_EQ(files.read("notes.cld").substr(0, 5), "CLD3\n");
    EXPECT_EQ(TitleOf(*shell), "Kestrix [notes.cld]");
}

TEST(MainWindow, SavingALoadOpenedFromANameWithoutExtensionWritesTheNameWithIt) {
    kestrix::test::temp_dir files;
    const auto opened = files.write("plan", two_configurations);
    ShellSession shell;
    OpenAndFinishWizard(*shell, opened);
    // Selecting configurations in the wizard changed it.
    EXPECT_EQ(TitleOf(*shell), "Kestrix [plan*]");
    // The save writes plan.cld and leaves the opened file without an extension unchanged.
    EXPECT_EQ(shell->SaveCourseLoad(), wxID_OK);
    EXPECT_EQ(files.read("plan"), two_configurations);
    const std::string written = files.read("plan.cld");
    EXPECT_EQ(written.substr(0, 5), "CLD3\n");
    EXPECT_NE(written.find("\tCHM247H1FS\n"), std::string::npos);
    EXPECT_NE(written.find("\tPHY131H1SF\n"), std::string::npos);
    EXPECT_EQ(TitleOf(*shell), "Kestrix [plan.cld]");
}

TEST(MainWindow, NonAsciiFileNamesOpenAndSave) {
    kestrix::test::temp_dir files;
    // Non-ASCII names must survive the round trip between wx strings and std::filesystem paths.
    const auto opened = files.write("Stundenpläne ö.cld", two_configurations);
    ShellSession shell;
    OpenAndFinishWizard(*shell, opened);
    EXPECT_EQ(TitleOf(*shell), "Kestrix [Stundenpläne ö.cld*]");
    // A new name from the save dialog.
    shell->PrepareForAutomaticUpdate();
    NewFinishedCourseLoad(*shell);
    wxTEST_DIALOG(EXPECT_EQ(shell->SaveCourseLoad(), wxID_OK),
                  FileChosen(files / "horário é"));
    EXPECT_EQ(files.read("horário é.cld").substr(0, 5), "CLD3\n");
    EXPECT_EQ(TitleOf(*shell), "Kestrix [horário é.cld]");
}

TEST(MainWindow, ClosePromptCanBeCancelledOnlyWhenTheCloseCanBeVetoed) {
    ShellSession shell;
    NewFinishedCourseLoad(*shell);
    const auto with_cancel = [](wxMessageDialog& box) {
        EXPECT_TRUE(box.GetMessageDialogStyle() & wxCANCEL);
        EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_WARNING);
    };
    // Cancel: the close is vetoed and everything stays.
    wxTEST_DIALOG(EXPECT_FALSE(shell->Close(false)),
                  MessageBox(save_prompt, "Warning: unsaved changes", wxID_CANCEL, with_cancel));
    EXPECT_FALSE(shell.destroyed());
    EXPECT_TRUE(shell->GetTimetableViewer().IsDisplayed());

    // Yes, then cancelling the file dialog, also cancels the close.
    wxTEST_DIALOG(SelectMenuItem(shell.get(), GUIShell::ID_FILE_EXIT),
                  MessageBox(save_prompt, "Warning: unsaved changes", wxID_YES, with_cancel), FileDialogCancelled());
    EXPECT_FALSE(shell.destroyed());
    ASSERT_NE(shell->GetCourseLoad(), nullptr);
    EXPECT_TRUE(shell->GetTimetableViewer().IsDisplayed());

    // A forced close asks without Cancel and always ends with the window.
    wxTEST_DIALOG(shell->Close(true), MessageBox(save_prompt, "Warning: unsaved changes", wxID_NO,
                                                 [](wxMessageDialog& box) {
                                                     EXPECT_FALSE(box.GetMessageDialogStyle() & wxCANCEL);
                                                 }));
    EXPECT_TRUE(shell.destroyed());
}

TEST(MainWindow, ClosingASavedCourseLoadAsksNothing) {
    kestrix::test::temp_dir files;
    ShellSession shell;
    NewFinishedCourseLoad(*shell);
    wxTEST_DIALOG(shell->SaveCourseLoad(), FileChosen(files / "kept"));
    // With the load saved, closing shows no dialog and returns wxID_OK.
    EXPECT_EQ(shell->CloseCourseLoad(true), wxID_OK);
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
    EXPECT_FALSE(shell->GetTimetableViewer().IsDisplayed());
    EXPECT_EQ(TitleOf(*shell), "Kestrix");
    EXPECT_FALSE(SaveEnabled(*shell));
}

TEST(MainWindow, MissingOfferingsAndCoursesAreReportedInOneMessageBeforeTheWizard) {
    kestrix::test::temp_dir files;
    // HIS101H1 has no fall session any more, GON100H1 is gone altogether.
    const auto path = files.write("old.cld", "CLD3\ncourses_artsci.txt\tCHM247H1FS\ncourses_artsci.txt\tHIS101H1SF\n"
                                             "courses_artsci.txt\tGON100H1FF\n");
    ShellSession shell;
    const std::string report =
        "The following offerings could not be found in the current timetable data.\n"
        "Possibly these offerings were cancelled since the time the course load was saved.\n"
        "Configurations containing these offerings have been removed from the course load.\n\n"
        "\tHIS101H1F\n"
        "\n"
        "The following courses could not be found in the current timetable data.\n"
        "Possibly these courses were cancelled since the time the course load was saved.\n"
        "These courses have been removed from the course load.\n\n"
        "\tGON100H1\n";
    // Order: file dialog, the single report, then the wizard, which is cancelled.
    wxTEST_DIALOG(SelectMenuItem(shell.get(), GUIShell::ID_FILE_OPEN), FileChosen(path),
                  MessageBox(report, "Message"), CancelWizard());
    // Reported once: the next open of a complete file goes straight to the wizard.
    wxTEST_DIALOG(SelectMenuItem(shell.get(), GUIShell::ID_FILE_OPEN),
                  FileChosen(files.write("good.cld", two_configurations)), CancelWizard());
}

TEST(MainWindow, FileWhoseCoursesAreAllMissingOpensNoWizard) {
    ShellSession shell;
    const auto path = fixtures_directory() / "cli" / "files" / "all_missing.cld";
    // No wizard expectation is listed, so a wizard opened after the message would fail the test.
    wxTEST_DIALOG(SelectMenuItem(shell.get(), GUIShell::ID_FILE_OPEN), FileChosen(path),
                  MessageBox("None of the courses specified in the course load file could be found\nin the current "
                             "timetable data. Possibly they were all cancelled.\n",
                             "Message"));
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
    EXPECT_EQ(TitleOf(*shell), "Kestrix");
}

TEST(MainWindow, FailedReadShowsTheErrorAndReportsNothingMissingLater) {
    kestrix::test::temp_dir files;
    // The missing course is met before the line that makes the file invalid.
    const auto bad = files.write("bad.cld", "CLD3\ncourses_artsci.txt\tGON100H1F\ncourses_artsci.txt\tCHM247H1F\n"
                                            "courses_artsci.txt\t#?\n");
    ShellSession shell;
    // The error names the path and its source, with the error icon, and the backend open returns
    // false.
    wxTEST_DIALOG(EXPECT_FALSE(shell->OpenCourseLoadInBackend(bad.string())),
                  MessageBox("Error: " + bad.string() + ": not a valid course load file\nSource: course_load\n",
                             "Unable to open course load", wxID_OK, [](wxMessageDialog& box) {
                                 EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                             }));
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
    // A missing course remembered from the failed read would add a report to this open and fail
    // the test.
    wxTEST_DIALOG(SelectMenuItem(shell.get(), GUIShell::ID_FILE_OPEN),
                  FileChosen(files.write("good.cld", two_configurations)), CancelWizard());
}

TEST(MainWindow, ChangeCoursesWithoutDisplayOnlyReportsTheInconsistency) {
    ShellSession shell;
    // The command is sent directly while nothing is displayed; its only effect is a message box.
    wxCommandEvent press(wxEVT_BUTTON, GUIShell::ID_CHANGE_COURSES);
    wxTEST_DIALOG(shell->HandleWindowEvent(press),
                  MessageBox("This shouldn't happen! Let Aldren know about this!", "Message"));
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
    EXPECT_FALSE(static_cast<VorelApp*>(wxTheApp) == nullptr);
}

TEST(MainWindow, ChangeCoursesReturnsTheLoadToTheWizardWithItsSelection) {
    kestrix::test::temp_dir files;
    ShellSession shell;
    // Driven to generated timetables without the wizard, so Change courses opens the first wizard.
    ASSERT_TRUE(shell->OpenCourseLoadInBackend(files.write("plan.cld", two_configurations).string()));
    DisplayOpenedCourseLoad(*shell);
    bool checked = false;
    auto wizard = WizardShown([&](Wizard& shown) {
        checked = true;
        EXPECT_FALSE(shell->GetTimetableViewer().IsDisplayed());
        // While the wizard runs the viewer is hidden and the load is back in the courses_selected
        // state.
        EXPECT_EQ(shell->GetCourseLoad()->GetState(), course_load_state::courses_selected);
        wxTEST_DIALOG(PressCancel(shown), CancelConfirmation());
    });
    wxCommandEvent press(wxEVT_BUTTON, GUIShell::ID_CHANGE_COURSES);
    wxTEST_DIALOG(shell->HandleWindowEvent(press), wizard);
    EXPECT_TRUE(checked);
    // Cancelled: the load is closed.
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
}

TEST(MainWindow, UpdatePreparationClosesTheLoadOnlyWithTheUsersConsent) {
    ShellSession shell;
    // With nothing open, preparation succeeds without a dialog.
    EXPECT_TRUE(shell->PrepareForManualUpdate()) << "nothing displayed, nothing to close";
    NewFinishedCourseLoad(*shell);
    const std::string notice = "You need to close the current course load before updating timetable data.\nIf the "
                               "current course load isn't saved, you will be prompted to save it.";
    // The notice comes first, then the save prompt; Cancel refuses the update and the load stays
    // open.
    wxTEST_DIALOG(EXPECT_FALSE(shell->PrepareForManualUpdate()), MessageBox(notice, "Timetable Data Update"),
                  MessageBox(save_prompt, "Warning: unsaved changes", wxID_CANCEL));
    ASSERT_NE(shell->GetCourseLoad(), nullptr);
    // While a load is open, refreshing the data throws.
    EXPECT_THROW(shell->RefreshTimetableData(), vorel::mediator::error_t);

    // No discards the load, after which refreshing works.
    wxTEST_DIALOG(EXPECT_TRUE(shell->PrepareForManualUpdate()), MessageBox(notice, "Timetable Data Update"),
                  MessageBox(save_prompt, "Warning: unsaved changes", wxID_NO));
    EXPECT_EQ(shell->GetCourseLoad(), nullptr);
    EXPECT_NO_THROW(shell->RefreshTimetableData());
}

TEST(MainWindow, AboutBoxNamesVersionContactAndWebsite) {
    // MakeAboutInfo is static, so this test needs no window.
    const wxAboutDialogInfo info = GUIShell::MakeAboutInfo();
    EXPECT_EQ(info.GetName(), "Kestrix");
    EXPECT_EQ(info.GetVersion(), "0.9.65");
    const std::string description(info.GetDescription().utf8_str());
    // rfind from position 0 checks that the description begins with this sentence.
    EXPECT_EQ(description.rfind("Generates all possible timetables that have no conflicts for a given set of "
                                "courses.\n",
                                0),
              0u);
    // The contact address comes from the build settings, so the test holds no literal address.
    EXPECT_NE(description.find("Please send suggestions or report bugs to " +
                               kestrix::detail::build_settings::contact_address() + ".\n"),
              std::string::npos);
    EXPECT_EQ(info.GetWebSiteURL(), wxString::FromUTF8(kestrix::detail::build_settings::website_url()));
}
