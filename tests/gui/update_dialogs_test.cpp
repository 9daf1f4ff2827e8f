// The update dialogs on real windows: the progress dialog with its job and
// failure texts, the File > Update dialog of each kind against servers on
// 127.0.0.1, and the prompt sequence for an unreadable "update.dat".
#include "dialog_script.hpp"
#include "parsers/faculty_site.hpp"
#include "update_support.hpp"
#include "wizard_driver.hpp"

#include "update/UpdateDialog.hpp"
#include "update/UpdateManager.hpp"
#include "update/UpdateProgressDialog.hpp"

#include "kestrix/build_settings.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"
#include "kestrix/update_jobs.hpp"
#include "kestrix/update_sites.hpp"
#include "support/temp_dir.hpp"
#include "vorel/core/error.hpp"
#include "vorel/wx/TwoButtonPanel.hpp"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <filesystem>
#include <new>

namespace fs = std::filesystem;
namespace vm = vorel::mediator;
using namespace kestrix::gui_test;
using kestrix::test::refusing_port;
using kestrix::test::temp_dir;
using kestrix::test::website_server;

namespace {

using Script = DialogScript;

// Title of every failure box the progress dialog raises; each Box step below must match it
// exactly.
const std::string update_failed = "Update failed";
// Expected for a vm::network_error_t from the job, and also for an inventory file the website no
// longer serves.
const std::string network_failure_text = "Kestrix was unable to download the updated timetable data.\nPlease ensure "
                                         "that you have a working internet connection and try again.";
// Shared by every failure that is neither a network nor a parser error, including exceptions
// outside the error_t family (bad_alloc, filesystem_error, a thrown int); the text is compared
// character for character with what the dialog shows.
const std::string unexpected_failure_text =
    "An unexpected error occurred while trying update the database of corse timetables.\nPlease try again.";

// Builds the parser-failure text around the last-update date, formatted as the dialog formats it
// (year, abbreviated month, day), and takes the contact address from build_settings so the
// expectation follows the build's configuration.
std::string ParserFailureText(const std::string& date) {
    return "A parsing error occurred while trying to update the database of course timetables.\nPlease notify the "
           "author at " +
           kestrix::detail::build_settings::contact_address() +
           ", who will rectify the problem\nas soon as possible, and release a new version of the program with the "
           "problem\nfixed. Until then, please refrain from attempting to update the database,\nas the problem is "
           "likely to re-occur. Timetable data obtained on " +
           date + "\nwill be used to generate your timetables.";
}

// Going through UTF-8 makes comparisons with std::string literals independent of wxString's native
// encoding.
std::string ToStd(const wxString& text) { return std::string(text.utf8_str()); }

// The text of the first static text under window.
std::string TextOf(wxWindow* window) {
    // FindWindow yields nullptr when nothing matches; the marker string turns that into a readable
    // mismatch instead of a null dereference.
    auto* text = FindWindow<wxStaticText>(window);
    return text == nullptr ? "<no text>" : ToStd(text->GetLabel());
}

// The title of the box around a panel's content.
std::string BoxTitle(wxWindow* panel) {
    // Same pattern as TextOf: a missing box becomes a marker string the EXPECT can print.
    auto* box = FindWindow<wxStaticBox>(panel);
    return box == nullptr ? "<no box>" : ToStd(box->GetLabel());
}

// Shows dialog modally and waits, as UpdateFromWebsite does; the act takes
// over once it is up.
int RunProgressDialog(UpdateProgressDialog& dialog) { return dialog.ShowModal(); }

// An act that waits for the job's success and then presses "&OK".
std::function<bool(UpdateProgressDialog&)> ConfirmWhenDone() {
    // Returns false while the job has not reached done, so the step keeps waiting; once done it
    // checks the completion label and the enabled OK button, then clicks OK, which ends ShowModal
    // with wxID_OK.
    return [](UpdateProgressDialog& dialog) {
        if (dialog.GetState() != UpdateProgressDialog::done)
            return false;
        EXPECT_EQ(ToStd(dialog.GetText()->GetLabel()), "Update complete!");
        EXPECT_TRUE(dialog.GetOKButton()->IsEnabled());
        Click(dialog.GetOKButton());
        return true;
    };
}

// An act that only watches: the job ends the dialog by its failure.
std::function<bool(UpdateProgressDialog&)> WatchOnly() {
    // Succeeds as soon as the dialog is up; the dialog then closes itself on the job's failure,
    // and the tests expect wxID_CANCEL from ShowModal.
    return [](UpdateProgressDialog&) { return true; };
}

} // namespace

// Checks the freshly built dialog, then shows that the job runs exactly once with range 1000 and
// that each progress call returns to the job.
TEST(UpdateProgressDialog, IsBuiltAsDescribedAndRunsItsJobOnceThenWaitsForOK) {
    const calendar_date last_update(2014, 1, 3);
    int runs = 0;
    std::vector<int> reported;
    // The job receives a progress callback and the gauge range; counting runs proves later idle
    // events do not start it again.
    UpdateProgressDialog dialog(&last_update, [&](const std::function<void(int)>& progress, unsigned range) {
        ++runs;
        EXPECT_EQ(range, 1000u);
        for (int value : {250, 500, 1000}) {
            progress(value);
            reported.push_back(value);
        }
    });
    EXPECT_EQ(ToStd(dialog.GetTitle()), "Timetable Data Update");
    // With both the close box and system menu masked out, the user has no title-bar way to close
    // the dialog while the job runs.
    EXPECT_EQ(dialog.GetWindowStyleFlag() & (wxCLOSE_BOX | wxSYSTEM_MENU), 0) << "caption only";
    EXPECT_EQ(ToStd(dialog.GetName()), "dialog");
    EXPECT_EQ(ToStd(dialog.GetText()->GetLabel()), "Downloading timetable data...");
    EXPECT_EQ(dialog.GetGauge()->GetRange(), 1000);
    EXPECT_EQ(ToStd(dialog.GetOKButton()->GetLabel()), "&OK");
    // The state is ready before ShowModal: building the dialog does not start the job.
    EXPECT_EQ(dialog.GetState(), UpdateProgressDialog::ready);

    int shown = -1;
    {
        // The script lives in its own block, so it is gone once ShowModal returns and before the
        // counts are checked.
        Script script({Script::Shown<UpdateProgressDialog>("the progress dialog", [&](UpdateProgressDialog& d) {
            if (d.GetState() != UpdateProgressDialog::done)
                return false;
            // A gauge value of 1000 shows the job's last progress call reached the gauge.
            EXPECT_EQ(d.GetGauge()->GetValue(), 1000);
            // More idle events after the end run nothing again.
            YieldFor(std::chrono::milliseconds(30));
            Click(d.GetOKButton());
            return true;
        })});
        shown = RunProgressDialog(dialog);
    }
    // wxID_OK comes from the OK click; one run and all three values in order show the job ran to
    // its end once.
    EXPECT_EQ(shown, wxID_OK);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(reported, (std::vector<int>{250, 500, 1000}));
}

// The job itself checks the OK button mid-run, while the dialog is modal.
TEST(UpdateProgressDialog, OKDoesNothingWhileTheJobRuns) {
    const calendar_date last_update(2014, 1, 3);
    UpdateProgressDialog* self = nullptr;
    bool still_open_after_press = false;
    // The lambda captures self before the dialog exists; self is set before ShowModal, and the job
    // only runs once the dialog is shown, so it is non-null inside.
    UpdateProgressDialog dialog(&last_update, [&](const std::function<void(int)>& progress, unsigned) {
        progress(100);
        EXPECT_FALSE(self->GetOKButton()->IsEnabled());
        // A press that reaches the button anyway (it is disabled) is ignored.
        Click(self->GetOKButton());
        // IsModal still true after the click shows the press did not end the modal loop.
        still_open_after_press = self->IsModal();
        // Reaching the full range lets the job finish, so ConfirmWhenDone can find the done state
        // and press OK.
        progress(1000);
    });
    self = &dialog;
    Script script({Script::Shown<UpdateProgressDialog>("the progress dialog", ConfirmWhenDone())});
    EXPECT_EQ(RunProgressDialog(dialog), wxID_OK);
    EXPECT_TRUE(still_open_after_press);
}

// Maps each kind of thrown failure to the box it produces, and checks that every one ends the
// dialog with wxID_CANCEL.
TEST(UpdateProgressDialog, EachFailureHasItsTextAndEndsTheDialog) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string text; ///< empty: no box at all
    };
    // The cases cover network_error_t, parser_error_t and the base error_t, then standard and
    // non-class exceptions; gracefully_stop_exception is the one that expects no box.
    const std::vector<Case> cases = {
        {"network", [] { throw vm::network_error_t("Unable to download file x", "refused", "download_file_impl"); },
         network_failure_text},
        {"parser", [] { throw vm::parser_error_t("Invalid section: X", "unknown", "add"); },
         ParserFailureText("2014-Jan-03")},
        {"other error_t", [] { throw vm::error_t("Failed to open file 'x'", "unknown", "ofstream"); },
         unexpected_failure_text},
        {"out of memory", [] { throw std::bad_alloc(); }, unexpected_failure_text},
        {"file system",
         [] {
             throw fs::filesystem_error("cannot rename", fs::path("a"), fs::path("b"),
                                        std::make_error_code(std::errc::read_only_file_system));
         },
         unexpected_failure_text},
        {"not an exception class", [] { throw 7; }, unexpected_failure_text},
        {"stop", [] { throw vm::gracefully_stop_exception(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The date the dialog was built with, whatever the data says later.
        calendar_date last_update(2014, 1, 3);
        // The dialog is given a pointer to last_update; the parser case expects the date held at
        // construction, not the value assigned after.
        UpdateProgressDialog dialog(&last_update, [&](const std::function<void(int)>& progress, unsigned) {
            progress(300);
            c.fail();
        });
        // Reassigned after construction: the parser text must still carry the constructor-time
        // date.
        last_update = calendar_date(2020, 5, 5);
        std::vector<Script::Step> steps{Script::Shown<UpdateProgressDialog>("the progress dialog", WatchOnly())};
        // The stop case has an empty text, so its script has only the Shown step and a box would
        // be unexpected.
        if (!c.text.empty())
            steps.push_back(Script::Box(c.text, update_failed, wxID_OK, [](wxMessageDialog& box) {
                EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                EXPECT_FALSE(box.GetMessageDialogStyle() & wxCANCEL);
            }));
        Script script(std::move(steps));
        EXPECT_EQ(RunProgressDialog(dialog), wxID_CANCEL);
        // A failed job never reaches done; the dialog stays in running after it closes.
        EXPECT_EQ(dialog.GetState(), UpdateProgressDialog::running);
    }
}

// Drives the real website job inside the dialog and makes it fail with bad_alloc partway through.
TEST(UpdateProgressDialog, AFailureThatIsNoProgramErrorLeavesTheDataAsTheJobsSafetyLeftIt) {
    // The real website job, stopped by an out-of-memory failure after its
    // first inventory: the report, and everything on disk, stay as they were.
    HarnessDataGuard guard;
    website_server site;
    temp_dir changed;
    // The changed fixture data is served as the website, with a record dated for the publication
    // day.
    WriteChangedFixtureData(changed.path());
    ServeDataAsWebsite(site, changed.path(), NoonUtc(calendar_date(2025, 9, 5)));
    // Snapshot of the data directory before the job, compared file by file afterwards.
    const auto before = FilesOf(data_directory());

    const calendar_date last_update = harness_today;
    // Starts true so the EXPECT_FALSE below passes only if the catch block copied the report's
    // value.
    bool replaced = true;
    UpdateProgressDialog dialog(&last_update, [&](const std::function<void(int)>& progress, unsigned range) {
        kestrix::detail::update_job_report report;
        // The catch records report.data_replaced and rethrows, so the dialog still sees the
        // failure and shows its box.
        try {
            kestrix::detail::website_update_job(
                manager(), {site.base_url(), site.base_url()},
                kestrix::detail::read_update_file(ChangeRecord(calendar_date(2025, 9, 5), calendar_date(2025, 9, 5))),
                {[&](int value) {
                     progress(value);
                     if (value > 100)
                         throw std::bad_alloc();
                 },
                 range},
                report);
        } catch (...) {
            replaced = report.data_replaced;
            throw;
        }
    });
    Script script({Script::Shown<UpdateProgressDialog>("the progress dialog", WatchOnly()),
                   Script::Box(unexpected_failure_text, update_failed)});
    // wxID_CANCEL, no replacement, no changed file and no added course together show the failure
    // left the data untouched.
    EXPECT_EQ(RunProgressDialog(dialog), wxID_CANCEL);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(ChangedFiles(before, FilesOf(data_directory())), std::vector<std::string>{});
    EXPECT_FALSE(CurrentDataHasCourse(added_course_key));
}

namespace {

// File > Update in a main window brought up offline, with the environment
// of the test in force afterwards.
class UpdateCommand : public testing::Test {
protected:
    // A fresh main window per test; TearDown destroys it first, whereas member order alone would
    // destroy environment before shell.
    void SetUp() override { shell.emplace(); }
    void TearDown() override { shell.reset(); }

    // Emplacing over an engaged optional destroys the previous environment before the new one
    // takes effect.
    void Use(const std::string& website, const std::string& faculty) {
        environment.emplace(EnvironmentFor(website, faculty, today));
    }
    void ChooseUpdate() { SelectMenuItem(shell->get(), GUIShell::ID_FILE_UPDATE); }

    // Fixed day given to EnvironmentFor as the program's today.
    calendar_date today{2025, 9, 10};
    HarnessDataGuard guard;
    website_server site;
    // Its URL refuses connections, standing for an unreachable faculty site.
    refusing_port nobody;
    AnsweringServer faculty;
    std::optional<ShellSession> shell;
    std::optional<kestrix::ui::ScopedUpdateEnvironment> environment;
};

// The three panels of the dialog, as the user sees them.
void ExpectPanels(UpdateManager::UpdateDialog& dialog, int kind, const std::string& update_text,
                  const std::string& last_update_text) {
    // The last-update panel and the website panel are present for every kind; only the
    // direct-update panel depends on the kind.
    EXPECT_EQ(ToStd(dialog.GetTitle()), "Timetable Data Update");
    EXPECT_EQ(dialog.GetKind(), kind);
    EXPECT_EQ(BoxTitle(dialog.GetLastUpdatedPanel()), "Last Update");
    EXPECT_EQ(TextOf(dialog.GetLastUpdatedPanel()), last_update_text);
    EXPECT_EQ(BoxTitle(dialog.GetUpdatePanel()), "Update from Kestrix Website");
    EXPECT_EQ(TextOf(dialog.GetUpdatePanel()), update_text);
    // A not-connected dialog has neither the direct-update panel nor its button anywhere; every
    // other kind has both.
    if (kind == UpdateManager::not_connected) {
        EXPECT_EQ(dialog.GetDirectUpdatePanel(), nullptr);
        EXPECT_EQ(FindWindow<wxButton>(&dialog, "&Direct Update"), nullptr);
    } else {
        // ASSERT rather than EXPECT: the lines below dereference the panel.
        ASSERT_NE(dialog.GetDirectUpdatePanel(), nullptr);
        EXPECT_EQ(BoxTitle(dialog.GetDirectUpdatePanel()), "Direct Update");
        EXPECT_EQ(TextOf(dialog.GetDirectUpdatePanel()),
                  "The program can also dowload updated timetable data directly\nfrom the Arts and Science website. "
                  "This is not recommended\nand should only be done if the Kestrix website is\ndown, or the "
                  "timetable data on the Kestrix website\nis out of date.");
        // The button is searched inside the panel, not anywhere in the dialog.
        EXPECT_NE(FindWindow<wxButton>(dialog.GetDirectUpdatePanel(), "&Direct Update"), nullptr);
    }
}

const std::string not_connected_text =
    "You do not appear to be connected to the Internet.\nConnect to the Internet to download updated timetable data.";

} // namespace

TEST_F(UpdateCommand, NotConnectedOffersNoDirectUpdateAndOKLooksAgain) {
    // A 404 for the record with a refusing faculty URL yields the not-connected kind.
    Use(site.base_url(), RefusedUrl(nobody)); // the website has no change record yet: 404
    Script script({
        Script::Shown<UpdateManager::UpdateDialog>(
            "the not-connected dialog",
            [&](UpdateManager::UpdateDialog& dialog) {
                ExpectPanels(dialog, UpdateManager::not_connected, not_connected_text,
                             "Timetable data was last updated on 2025-09-01.");
                // The update panel's TwoButtonPanel: first button OK, second Cancel.
                auto* buttons = dialog.GetUpdatePanel()->buttons;
                EXPECT_EQ(ToStd(buttons->first_button->GetLabel()), "OK");
                EXPECT_EQ(ToStd(buttons->second_button->GetLabel()), "Cancel");
                // The user connects, then presses OK: a fresh look.
                site.put("update2.dat", ChangeRecord(calendar_date(2025, 9, 8), calendar_date(2025, 9, 9)));
                // OK checks again; the record put just above makes the second look a new_data
                // dialog, which the next step expects.
                Click(buttons->first_button);
                return true;
            }),
        Script::Shown<UpdateManager::UpdateDialog>("a fresh dialog",
                                                   [](UpdateManager::UpdateDialog& dialog) {
                                                       EXPECT_EQ(dialog.GetKind(), UpdateManager::new_data);
                                                       PressEscape(dialog);
                                                       return true;
                                                   }),
    });
    ChooseUpdate();
    // Finished is true only when both dialogs were seen in order.
    EXPECT_TRUE(script.Finished());
}

// One case per reachable kind; each closes with Escape and must leave the main window enabled.
TEST_F(UpdateCommand, EachKindShowsItsPanelsAndEscapeClosesIt) {
    struct Case {
        const char* name;
        std::function<void()> set_up;
        int kind;
        std::string text;
        std::function<void(UpdateManager::UpdateDialog&)> check;
    };
    const std::vector<Case> cases = {
        {"website down",
         [&] {
             // With the record gone but the faculty server answering, the check reports
             // website_down rather than not_connected, unlike the previous test where both were
             // unreachable.
             site.remove("update2.dat");
             Use(site.base_url(), faculty.url());
         },
         UpdateManager::website_down, "The Kestrix website appears to be down.",
         [](UpdateManager::UpdateDialog& dialog) {
             // The website-down panel offers no button at all.
             EXPECT_EQ(FindWindow<wxButton>(dialog.GetUpdatePanel()), nullptr);
         }},
        {"up to date",
         [&] {
             // Changed on the day of the last update: nothing newer.
             site.put("update2.dat", ChangeRecord(calendar_date(2025, 9, 1), calendar_date(2025, 9, 9)));
             Use(site.base_url(), faculty.url());
         },
         UpdateManager::up_to_date,
         "Your timetable data is up to date!\n\nThe Kestrix website is updated regularly with\ntimetable data from "
         "the Arts and Science website.",
         [](UpdateManager::UpdateDialog& dialog) {
             auto* panel = dialog.GetUpdatePanel();
             // ASSERT before dereferencing the optional date labels.
             ASSERT_NE(panel->date_labels, nullptr);
             EXPECT_EQ(ToStd(panel->date_labels->GetLabel()),
                       "Last check for changes to timetable data:\nLast time timetable data changed:");
             // The dates follow the label order: last check first, last change second.
             EXPECT_EQ(ToStd(panel->dates->GetLabel()), "2025-09-09\n2025-09-01");
             ASSERT_NE(panel->update_button, nullptr);
             EXPECT_EQ(ToStd(panel->update_button->GetLabel()), "&Update");
             // Up to date: the Update button exists but is disabled.
             EXPECT_FALSE(panel->update_button->IsEnabled());
         }},
        {"new data",
         [&] {
             site.put("update2.dat", ChangeRecord(calendar_date(2025, 9, 2), calendar_date(2025, 9, 9)));
             // A record that reports a change yields new_data even with the faculty URL refusing
             // connections.
             Use(site.base_url(), RefusedUrl(nobody));
         },
         UpdateManager::new_data,
         "New timetable data is available!\n\nThe Kestrix website is updated regularly with\ntimetable data from the "
         "Arts and Science website.\n\nLast time timetable data changed: 2025-09-02",
         [](UpdateManager::UpdateDialog& dialog) {
             ASSERT_NE(dialog.GetUpdatePanel()->update_button, nullptr);
             EXPECT_TRUE(dialog.GetUpdatePanel()->update_button->IsEnabled());
         }},
    };
    // The site keeps its state across cases, so each set_up puts or removes the record it needs;
    // environment.reset at the end clears the previous case's environment.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set_up();
        Script script({Script::Shown<UpdateManager::UpdateDialog>("the update dialog",
                                                                  [&](UpdateManager::UpdateDialog& dialog) {
                                                                      ExpectPanels(dialog, c.kind, c.text,
                                                                                   "Timetable data was last "
                                                                                   "updated on 2025-09-01.");
                                                                      c.check(dialog);
                                                                      PressEscape(dialog);
                                                                      return true;
                                                                  })});
        ChooseUpdate();
        EXPECT_TRUE(script.Finished());
        // Escape must close the dialog without leaving the main window disabled.
        EXPECT_TRUE(shell->get()->IsEnabled()) << "the window is usable again";
        environment.reset();
    }
}

TEST_F(UpdateCommand, NewDataUpdatesInsideTheProgressDialogAndTheWindowTakesTheNewData) {
    temp_dir changed;
    WriteChangedFixtureData(changed.path());
    ServeDataAsWebsite(site, changed.path(), NoonUtc(calendar_date(2025, 9, 6)));
    guard.AgeFiles();
    Use(site.base_url(), RefusedUrl(nobody));
    // Clicks Update once it is enabled, then waits for the job to finish and confirms it.
    Script script({
        Script::Shown<UpdateManager::UpdateDialog>("the new-data dialog",
                                                   ClickWhenEnabled<UpdateManager::UpdateDialog>("&Update")),
        Script::Shown<UpdateProgressDialog>("the progress dialog", ConfirmWhenDone()),
    });
    ChooseUpdate();
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(CurrentDataHasCourse(added_course_key));
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print both whole files.
    EXPECT_TRUE(FilesOf(data_directory()).at("courses_artsci.txt") == FilesOf(changed.path()).at("courses_artsci.txt"));
    // The website update records the publication day passed to ServeDataAsWebsite, not the test's
    // today.
    EXPECT_EQ(kestrix::detail::read_last_update_date(data_directory()), calendar_date(2025, 9, 6));
    // The window's snapshot is the new data: a new course load offers the
    // added course.
    wxTEST_DIALOG(SelectMenuItem(shell->get(), GUIShell::ID_FILE_NEW),
                  CompleteWizard({{added_course_key}, {}, {}}));
    // The wizard built a course load whose single selected course is the added one.
    ASSERT_NE((*shell)->GetCourseLoad(), nullptr);
    EXPECT_EQ((*shell)->GetCourseLoad()->GetSelectedCourses().size(), 1u);
}

// Each case breaks the served data or the data directory differently; every one must end in its
// failure box with no file changed.
TEST_F(UpdateCommand, ProgressDialogReportsEachFailureOfARealJobAndKeepsTheData) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string text;
    };
    // Missing inventory gives the network text, an unparsable one the parser text with the
    // fixture's last-update date, and a directory in the way of the .new file the unexpected text.
    const std::vector<Case> cases = {
        {"inventory missing on the website", [&] { site.remove("courses_eng.txt"); }, network_failure_text},
        {"inventory that does not parse", [&] { site.put("courses_eng.txt", "APS100H1F Orientation L0101 x\n"); },
         ParserFailureText("2025-Sep-01")},
        {"data directory that cannot take the new file",
         [&] { fs::create_directory(data_directory() / "courses_eng.txt.new"); }, unexpected_failure_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir changed;
        WriteChangedFixtureData(changed.path());
        ServeDataAsWebsite(site, changed.path(), NoonUtc(calendar_date(2025, 9, 6)));
        c.damage();
        // Taken after the damage, so the directory created in the third case is part of the
        // baseline.
        const auto before = FilesOf(data_directory());
        Use(site.base_url(), RefusedUrl(nobody));
        Script script({
            Script::Shown<UpdateManager::UpdateDialog>("the new-data dialog",
                                                       ClickWhenEnabled<UpdateManager::UpdateDialog>("&Update")),
            Script::Shown<UpdateProgressDialog>("the progress dialog", WatchOnly()),
            Script::Box(c.text, update_failed),
        });
        ChooseUpdate();
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(ChangedFiles(before, FilesOf(data_directory())), std::vector<std::string>{});
        EXPECT_FALSE(CurrentDataHasCourse(added_course_key));
        // Removes the obstructing directory for the next case; remove_all on a path that does not
        // exist removes nothing and does not fail.
        fs::remove_all(data_directory() / "courses_eng.txt.new");
        environment.reset();
    }
}

// The direct update is reached from a website-down dialog and rebuilds the data from generated
// faculty pages.
TEST_F(UpdateCommand, DirectUpdateRebuildsTheDataFromTheFacultyPages) {
    // The faculty pages carry the changed data; the program's website is down.
    temp_dir pages;
    WriteChangedFixtureData(pages / "source");
    kestrix::test::generate_faculty_site(pages / "source", pages / "site");
    kestrix::test::file_server faculty_pages(pages / "site");
    // The fall/winter page serves as the faculty URL for the connectivity check; the full set of
    // page URLs is then set on the environment.
    auto environment_with_pages = EnvironmentFor(site.base_url(), faculty_pages.urls().artsci_fallwinter, today);
    environment_with_pages.faculty_pages = faculty_pages.urls();
    environment.emplace(std::move(environment_with_pages));
    Script script({
        Script::Shown<UpdateManager::UpdateDialog>(
            "the website-down dialog",
            [](UpdateManager::UpdateDialog& dialog) {
                EXPECT_EQ(dialog.GetKind(), UpdateManager::website_down);
                // Checks the kind, then returns ClickWhenEnabled's result, so the step keeps
                // waiting until the button is pressed.
                return ClickWhenEnabled<UpdateManager::UpdateDialog>("&Direct Update")(dialog);
            }),
        Script::Shown<UpdateProgressDialog>("the progress dialog", ConfirmWhenDone()),
    });
    ChooseUpdate();
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(CurrentDataHasCourse(added_course_key));
    // The direct update dates the record with the local today, unlike the website update, which
    // takes the publication day.
    EXPECT_EQ(kestrix::detail::read_last_update_date(data_directory()), calendar_date::local_today());
}

TEST_F(UpdateCommand, UpdateRefusedByThePreparationStartsNoJob) {
    // As when the user cancels closing an unsaved course load.
    site.put("update2.dat", ChangeRecord(calendar_date(2025, 9, 2), calendar_date(2025, 9, 9)));
    Use(site.base_url(), RefusedUrl(nobody));
    int asked = 0;
    // The third argument is the preparation run before an update; this one counts its calls and
    // refuses.
    UpdateManager refusing(&manager(), nullptr, [&asked] {
        ++asked;
        return false;
    });
    Script script({Script::Shown<UpdateManager::UpdateDialog>(
        "the new-data dialog", ClickWhenEnabled<UpdateManager::UpdateDialog>("&Update"))});
    // ShowUpdateDialog returns false; the preparation was asked once, and only update2.dat was
    // fetched, so no download began.
    EXPECT_FALSE(refusing.ShowUpdateDialog());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(site.requested(), std::vector<std::string>{"update2.dat"});
}

TEST_F(UpdateCommand, ShortChangeRecordIsAnUnexpectedError) {
    // A ten-byte record is too short to be read.
    site.put("update2.dat", "0123456789");
    Use(site.base_url(), RefusedUrl(nobody));
    Script script({Script::Box("An unexpected error occurred while checking for updated timetable data!", "Error",
                               wxID_OK, [](wxMessageDialog& box) {
                                   EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                               })});
    ChooseUpdate();
    EXPECT_TRUE(script.Finished());
}

// With no last-update record, each No brings the next box; after four Noes the fifth has only OK.
TEST(LUTPromptSequence, FourNoesLeadToTheBoxWithOnlyOKAndYesEndsItAtOnce) {
    HarnessDataGuard guard;
    // Removes the last-update record so the manager's constructor raises the prompt sequence.
    guard.SetLastUpdate(std::nullopt);
    const std::string question = "\n\nWould you like to update the program's timetable data now?";
    // Checks that every Yes/No box shows the error icon.
    auto yes_no = [](wxMessageDialog& box) {
        EXPECT_TRUE(box.GetMessageDialogStyle() & wxYES_NO);
        EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
    };
    const std::string first =
        "Kestrix is unable to determine the last time the programs's\ntimetable data was updated.\n\nThis is the "
        "end of the world as we know it. Please throw your hands in\nthe air, run around in circles, and wail at "
        "the top of your lungs!\n\nOK, OK, it's not that bad. All you need to do is update the program's\ntimetable "
        "data to make sure it's up to date." +
        question;
    {
        Script script({
            Script::Box(first, "Unexpected error", wxID_NO, yes_no),
            Script::Box("The correct answer was \"Yes\". Let's try again:" + question, "...", wxID_NO, yes_no),
            Script::Box("I've got all day..." + question, "...", wxID_NO, yes_no),
            Script::Box("I will outlast you!" + question, "...", wxID_NO, yes_no),
            Script::Box("You may be stubborn, but I can cheat!" + question, "...", wxID_OK,
                        [](wxMessageDialog& box) {
                            EXPECT_FALSE(box.GetMessageDialogStyle() & wxYES_NO);
                            EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                        }),
        });
        // Constructing the manager runs the whole sequence; afterwards it reports the user as
        // prompted and falls back to a fixed default last-update date.
        UpdateManager stubborn(&manager(), nullptr, [] { return true; });
        EXPECT_TRUE(stubborn.IsUserPrompted());
        EXPECT_EQ(stubborn.GetLastUpdate(), calendar_date(2007, 1, 1));
    }
    {
        // A Yes at the first box ends the sequence at once with the same fallback date.
        Script script({Script::Box(first, "Unexpected error", wxID_YES)});
        UpdateManager willing(&manager(), nullptr, [] { return true; });
        EXPECT_TRUE(willing.IsUserPrompted());
        EXPECT_EQ(willing.GetLastUpdate(), calendar_date(2007, 1, 1));
    }
    // A garbled record is read as no record.
    std::ofstream(data_directory() / "update.dat", std::ios::binary) << std::string(36, '\xff');
    Script script({Script::Box(first, "Unexpected error", wxID_YES)});
    // The unreadable record raises the same first box and yields the same fallback date as a
    // missing one.
    UpdateManager garbled(&manager(), nullptr, [] { return true; });
    EXPECT_EQ(garbled.GetLastUpdate(), calendar_date(2007, 1, 1));
}
