// The start-up check for new timetable data on real windows, against a
// website and a faculty site on 127.0.0.1 and dates chosen by each test:
// every row of its decision table, the retry after a network failure, the
// prompt sequence for a missing "update.dat", and its place in the main
// window's start-up.
#include "dialog_script.hpp"
#include "update_support.hpp"
#include "wizard_driver.hpp"

#include "update/UpdateManager.hpp"
#include "update/UpdateProgressDialog.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"
#include "support/temp_dir.hpp"

#include <wx/statusbr.h>


namespace fs = std::filesystem;
using namespace kestrix::gui_test;
using kestrix::test::refusing_port;
using kestrix::test::temp_dir;
using kestrix::test::website_server;
using Script = DialogScript;

namespace {

// These texts must match the shown message boxes exactly, since the scripts compare whole
// messages.
const std::string new_data_question =
    "The Arts and Science timetable data has changed since the program last downloaded it.\nIt is recommended that "
    "you download the new timetable data.\n\nWould you like to download the new timetable data now?";
const std::string not_connected_error = "Kestrix was unable to check for new timetable data. Please ensure you're "
                                        "connected to the Internet and try again by selecting File->Update.";
const std::string up_to_date_note = "The program's timetable data is up to date!";
const std::string network_failure_text = "Kestrix was unable to download the updated timetable data.\nPlease ensure "
                                         "that you have a working internet connection and try again.";

// The date is inserted twice, in the form the update code prints it (year, short month name and
// day, joined by hyphens), as the tests below pass it.
std::string AskText(const std::string& date) {
    return "The database of course timetables was last updated on " + date +
           ". Since changes are made to the timetables from time to time, it is recommended that you update this "
           "database periodically.\nWould you like to update the database now?\n\nPress YES if you wish to update "
           "the database now (be sure you're connected to the Intenet).\nDepending on your connection speed, the "
           "update process may take a few minutes.\n\nPress NO if you do not wish to update the database now. "
           "Timetable data obtained on " +
           date + " will be used to generate your timetables.";
}

// The stale-data question must be a Yes/No box with a question icon; answer is the button the
// script presses.
Script::Step Ask(const std::string& date, int answer) {
    return Script::Box(AskText(date), "Update course timetables", answer, [](wxMessageDialog& box) {
        EXPECT_TRUE(box.GetMessageDialogStyle() & wxYES_NO);
        EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_QUESTION);
    });
}

// Reports false until the dialog reaches its done state. Once it is done, the step clicks OK and
// reports true.
std::function<bool(UpdateProgressDialog&)> ConfirmWhenDone() {
    return [](UpdateProgressDialog& dialog) {
        if (dialog.GetState() != UpdateProgressDialog::done)
            return false;
        Click(dialog.GetOKButton());
        return true;
    };
}

// Shared state for the update-check tests. Use must be called before Check. Loops that call Use
// again reset environment after each case, so no update environment outlives its case.
class DataCheck : public testing::Test {
protected:
    /// The last update recorded (none: no "update.dat"), today's date, and
    /// the two sites in force.
    void Use(std::optional<calendar_date> last_update, calendar_date today, const std::string& website,
             const std::string& faculty_site) {
        guard.SetLastUpdate(last_update);
        // emplace builds a new update environment from the two sites and today's date, replacing
        // any environment already in force.
        environment.emplace(EnvironmentFor(website, faculty_site, today));
    }

    /// Runs the check with a manager built now; true when data was replaced.
    bool Check() {
        // The callback is counted in preparations and always answers true; tests expect 0 where no
        // update job runs and 1 where one does.
        UpdateManager manager(&kestrix::gui_test::manager(), nullptr, [this] {
            ++preparations;
            return true;
        });
        manager.CheckForUpdates();
        // The result is true only when CheckForUpdates replaced the data.
        return manager.IsUpdated();
    }

    /// Serves the changed fixture data as published at noon of date.
    void PublishChangedData(calendar_date date) {
        // The changed fixture data is written to its own temporary directory and served with a
        // noon UTC timestamp of the given date.
        WriteChangedFixtureData(changed.path());
        ServeDataAsWebsite(site, changed.path(), NoonUtc(date));
    }

    // Sets the recorded last update and can age the data files.
    HarnessDataGuard guard;
    website_server site;
    // Holds a port that refuses connections; RefusedUrl(nobody) is the address of a site that does
    // not answer.
    refusing_port nobody;
    AnsweringServer faculty;
    temp_dir changed;
    int preparations = 0;
    // Optional so a test can end one environment before starting the next.
    std::optional<kestrix::ui::ScopedUpdateEnvironment> environment;
};

} // namespace

TEST_F(DataCheck, DecisionTableOutcomesThatNeedNoJob) {
    // Every case is judged against this fixed today, so the ages below are counted from it.
    const calendar_date today(2025, 9, 20);
    struct Case {
        const char* name;
        std::optional<std::string> record; ///< none: the website answers 404
        bool faculty_up;
        calendar_date last_update;
        std::vector<Script::Step> dialogs;
        // Number of requests expected for the change record (update2.dat) and for the faculty
        // site.
        std::size_t record_requests;
        std::size_t faculty_requests;
    };
    // ChangeRecord takes the change date and the date of the website's last look. A last update 7
    // days before today leads to the Ask box, while one 6 days before leads to no box, and so does
    // a website look 6 days old. With the website answering 404, the faculty site is probed only
    // when the update is old enough. A Yes after nothing answers fetches the record a second time,
    // so there are 2 requests before the error box.
    const std::vector<Case> cases = {
        {"website newer, the user declines", ChangeRecord({2025, 9, 19}, {2025, 9, 19}), false, {2025, 9, 18},
         {Script::Box(new_data_question, "Timetable Data Update", wxID_NO,
                      [](wxMessageDialog& box) { EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_QUESTION); })},
         1, 0},
        {"nothing newer, update and website's look both 7 days old", ChangeRecord({2025, 9, 1}, {2025, 9, 13}), false,
         {2025, 9, 13}, {Ask("2025-Sep-13", wxID_NO)}, 1, 0},
        {"nothing newer, update exactly 6 days old", ChangeRecord({2025, 9, 1}, {2025, 9, 1}), false, {2025, 9, 14},
         {}, 1, 0},
        {"nothing newer, website's look exactly 6 days old", ChangeRecord({2025, 9, 1}, {2025, 9, 14}), false,
         {2025, 9, 1}, {}, 1, 0},
        {"website down, update 6 days old: not even the faculty site is asked", std::nullopt, true, {2025, 9, 14}, {},
         1, 0},
        {"website down, faculty site up, the user declines the Direct Update", std::nullopt, true, {2025, 9, 13},
         {Ask("2025-Sep-13", wxID_NO)}, 1, 1},
        {"nothing answers, the user declines", std::nullopt, false, {2025, 9, 13}, {Ask("2025-Sep-13", wxID_NO)}, 1,
         0},
        {"nothing answers, yes checks once more, then the error", std::nullopt, false, {2025, 9, 13},
         {Ask("2025-Sep-13", wxID_YES),
          Script::Box(not_connected_error, "Error", wxID_OK,
                      [](wxMessageDialog& box) { EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR); })},
         2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh servers for each case, so the request counts start at zero.
        website_server website;
        if (c.record)
            website.put("update2.dat", *c.record);
        AnsweringServer faculty_site;
        Use(c.last_update, today, website.base_url(), c.faculty_up ? faculty_site.url() : RefusedUrl(nobody));
        {
            Script script(c.dialogs);
            EXPECT_FALSE(Check());
        }
        EXPECT_EQ(RequestsFor(website, "update2.dat"), c.record_requests);
        // Only the change record is fetched in these cases; no data file is downloaded.
        EXPECT_EQ(website.requested().size(), c.record_requests) << "nothing but the change record";
        EXPECT_EQ(faculty_site.requests(), c.faculty_requests);
        EXPECT_EQ(preparations, 0);
        // None of these outcomes rewrites the recorded last update.
        EXPECT_EQ(kestrix::detail::read_last_update_date(data_directory()), c.last_update);
        // Ends this case's environment before the next case's Use.
        environment.reset();
    }
}

TEST_F(DataCheck, NewDataAcceptedUpdatesAndRecordsTheWebsitesLastLook) {
    PublishChangedData({2025, 9, 15});
    // The website looked at the faculty pages again later than its change.
    site.put("update2.dat", ChangeRecord({2025, 9, 15}, {2025, 9, 18}));
    guard.AgeFiles();
    Use(calendar_date(2025, 9, 10), calendar_date(2025, 9, 20), site.base_url(), RefusedUrl(nobody));
    Script script({Script::Box(new_data_question, "Timetable Data Update", wxID_YES),
                   Script::Shown<UpdateProgressDialog>("the progress dialog", ConfirmWhenDone())});
    EXPECT_TRUE(Check());
    EXPECT_EQ(preparations, 1);
    EXPECT_TRUE(CurrentDataHasCourse(added_course_key));
    // The date recorded after the update is the website's last look, not the change date.
    EXPECT_EQ(kestrix::detail::read_last_update_date(data_directory()), calendar_date(2025, 9, 18));
    // The extra files came along.
    EXPECT_EQ(RequestsFor(site, "sessions.txt"), 1u);
    EXPECT_EQ(RequestsFor(site, "altwkexcept.txt"), 1u);
}

TEST_F(DataCheck, YesAfterAFailedCheckLooksAgainAndUpdatesWithoutAnotherQuestion) {
    PublishChangedData({2025, 9, 15});
    // The record is built up front so the box callback can publish it again later.
    const std::string record = ChangeRecord({2025, 9, 15}, {2025, 9, 15});
    // Removing the record makes the first check fail like a network failure.
    site.remove("update2.dat");
    Use(calendar_date(2025, 9, 1), calendar_date(2025, 9, 20), site.base_url(), RefusedUrl(nobody));
    // After Yes the record is fetched again and the update starts directly, with no new-data
    // question in between.
    Script script({Script::Box(AskText("2025-Sep-01"), "Update course timetables", wxID_YES,
                               // The user gets connected before answering.
                               [&](wxMessageDialog&) { site.put("update2.dat", record); }),
                   Script::Shown<UpdateProgressDialog>("the progress dialog", ConfirmWhenDone())});
    EXPECT_TRUE(Check());
    EXPECT_TRUE(CurrentDataHasCourse(added_course_key));
}

TEST_F(DataCheck, WebsiteDownWithTheFacultySiteUpLeadsToTheDirectUpdate) {
    // The faculty pages themselves cannot be had here (only the probe
    // answers): the Direct Update fails as a download failure, and the data
    // stays.
    const auto before = FilesOf(data_directory());
    Use(calendar_date(2025, 9, 1), calendar_date(2025, 9, 20), site.base_url(), faculty.url());
    // The progress step returns true at once without clicking; the job's failure then produces the
    // Update failed box.
    Script script({Ask("2025-Sep-01", wxID_YES), Script::Shown<UpdateProgressDialog>("the progress dialog",
                                                                                      [](UpdateProgressDialog&) {
                                                                                          return true;
                                                                                      }),
                   Script::Box(network_failure_text, "Update failed")});
    EXPECT_FALSE(Check());
    // Preparation still ran once, even though the download failed.
    EXPECT_EQ(preparations, 1);
    EXPECT_EQ(ChangedFiles(before, FilesOf(data_directory())), std::vector<std::string>{});
}

TEST_F(DataCheck, MissingRecordOfTheLastUpdateAsksOnceThenUpdatesOrSaysAllIsCurrent) {
    // Only the start of the missing-record box is matched.
    const std::string first_box_start = "Kestrix is unable to determine the last time";
    {
        // New data: no further question after the prompt sequence.
        PublishChangedData({2025, 9, 15});
        // No last update is recorded, which stands for a missing update.dat.
        Use(std::nullopt, calendar_date(2025, 9, 20), site.base_url(), RefusedUrl(nobody));
        Script script({Script::BoxStartingWith(first_box_start, "Unexpected error", wxID_YES),
                       Script::Shown<UpdateProgressDialog>("the progress dialog", ConfirmWhenDone())});
        EXPECT_TRUE(Check());
        // After the update, the recorded date equals the date the changed data was published with.
        EXPECT_EQ(kestrix::detail::read_last_update_date(data_directory()), calendar_date(2025, 9, 15));
    }
    {
        // Nothing newer than the date taken for a missing record: the note.
        site.put("update2.dat", ChangeRecord({2006, 12, 31}, {2025, 9, 19}));
        Use(std::nullopt, calendar_date(2025, 9, 20), site.base_url(), RefusedUrl(nobody));
        Script script({Script::BoxStartingWith(first_box_start, "Unexpected error", wxID_YES),
                       Script::Box(up_to_date_note, "Timetable Data Update", wxID_OK, [](wxMessageDialog& box) {
                           EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_INFORMATION);
                       })});
        // The up-to-date note ends the check with no data replaced.
        EXPECT_FALSE(Check());
    }
}

TEST_F(DataCheck, QuestionTextIsComposedOnceForTheWholeRun) {
    Use(calendar_date(2025, 8, 1), calendar_date(2025, 9, 20), site.base_url(), RefusedUrl(nobody));
    {
        // The first check composes the question with the first recorded date.
        Script script({Ask("2025-Aug-01", wxID_NO)});
        Check();
    }
    // A later check of the same run, with another date recorded meanwhile.
    guard.SetLastUpdate(calendar_date(2025, 8, 20));
    // The second check still expects the first date, not the newly recorded one.
    Script script({Ask("2025-Aug-01", wxID_NO)});
    Check();
}

TEST_F(DataCheck, ShortChangeRecordEndsTheCheckWithTheUnexpectedErrorBox) {
    // A record that is too short to read stops the check with the generic error box.
    site.put("update2.dat", "short");
    Use(calendar_date(2025, 9, 1), calendar_date(2025, 9, 20), site.base_url(), RefusedUrl(nobody));
    Script script({Script::Box("An unexpected error occurred while checking for updated timetable data!", "Error")});
    EXPECT_FALSE(Check());
}

TEST_F(DataCheck, StartUpChecksOnlyOnADayAfterTheLastUpdate) {
    site.put("update2.dat", ChangeRecord({2025, 9, 19}, {2025, 9, 19}));
    // Last updates on today and after today: the start-up check is skipped in both.
    for (const calendar_date last_update : {calendar_date(2025, 9, 20), calendar_date(2025, 9, 25)}) {
        SCOPED_TRACE(last_update.text());
        Use(last_update, calendar_date(2025, 9, 20), site.base_url(), RefusedUrl(nobody));
        // Building the main window runs the start-up check; its menus must be enabled and no
        // change record may be requested.
        ShellSession shell;
        EXPECT_TRUE(MenusEnabled(*shell));
        EXPECT_EQ(RequestsFor(site, "update2.dat"), 0u);
        environment.reset();
    }
}

TEST_F(DataCheck, StartUpUpdateClosesTheNamedCourseLoadAndOpensItAgainOnTheNewData) {
    PublishChangedData({2025, 9, 15});
    guard.AgeFiles();
    temp_dir files;
    // A course load file, a header line followed by a tab-separated data file and course code, to
    // be reopened after the update.
    const auto path = files.write("plan.cld", "CLD3\ncourses_artsci.txt\tCHM247H1FS\n");
    Use(calendar_date(2025, 9, 1), calendar_date(2025, 9, 20), site.base_url(), RefusedUrl(nobody));
    // Filled in by the first box's callback, while the check is still running.
    std::string status_during_check;
    GUIShell* window = nullptr;
    {
        Script script({Script::Box(new_data_question, "Timetable Data Update", wxID_YES,
                                   [&](wxMessageDialog&) {
                                       // The status text is read while the question is open, to
                                       // see what the window shows during the check.
                                       status_during_check = std::string(
                                           window->GetStatusBar()->GetStatusText(0).utf8_str());
                                       EXPECT_NE(window->GetCourseLoad(), nullptr) << "closed before the answer";
                                   }),
                       Script::Shown<UpdateProgressDialog>("the progress dialog",
                                                           [&](UpdateProgressDialog& d) {
                                                               // The course load is closed by the time the progress
                                                               // dialog shows.
                                                               EXPECT_EQ(window->GetCourseLoad(), nullptr);
                                                               return ConfirmWhenDone()(d);
                                                           }),
                       // Then the file is read again, on the new data.
                       Script::Expected("the wizard, cancelled", CancelWizard())});
        ShellSession shell(path.string(), false);
        window = shell.get();
        ASSERT_NE(window->GetCourseLoad(), nullptr);
        // WaitForInit lets start-up finish: the question, the update, and the wizard that is
        // opened on the new data and then cancelled.
        shell.WaitForInit();
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(status_during_check, "Checking for updated timetable data...");
        // The status line is cleared once the check is over.
        EXPECT_EQ(std::string(window->GetStatusBar()->GetStatusText(0).utf8_str()), "");
        EXPECT_TRUE(MenusEnabled(*shell));
        EXPECT_TRUE(CurrentDataHasCourse(added_course_key));
    }
}
