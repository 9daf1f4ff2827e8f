// Keeping the data current end to end: kestrix-cli publishes a website from
// a changed copy of the sample data, python's static HTTP server serves it
// on 127.0.0.1, and the main window, started on the old sample data, checks
// at start-up, asks, updates inside the progress dialog and generates with
// the new data. Stopping the server in the middle of the update's downloads
// leaves the old data in use, and the user is told.
#include "cli_process.hpp"
#include "dialog_script.hpp"
#include "update_support.hpp"
#include "wizard_driver.hpp"

#include "update/UpdateProgressDialog.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/last_update_record.hpp"
#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace kestrix::gui_test;
using kestrix::detail::course_load_state;
using kestrix::test::refusing_port;
using kestrix::test::temp_dir;
using Script = DialogScript;

namespace {

// python3 -m http.server serving a directory on 127.0.0.1, on a port the
// system picks.
class StaticServer {
public:
    explicit StaticServer(const fs::path& root) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            close(out[0]);
            close(err[0]);
            execlp(KESTRIX_PYTHON, KESTRIX_PYTHON, "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                   root.c_str(), "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        log_ = err[0];
        fcntl(log_, F_SETFL, O_NONBLOCK);
        // "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ...": the
        // server accepts from then on.
        std::string first_line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            first_line += c;
        close(out[0]);
        const auto start = first_line.find("(http://");
        const auto end = first_line.find(")", start);
        if (start == std::string::npos || end == std::string::npos)
            throw std::runtime_error("the static server did not start: " + first_line);
        url_ = first_line.substr(start + 1, end - start - 1);
    }
    ~StaticServer() {
        Stop();
        close(log_);
    }

    /// "http://127.0.0.1:<port>/".
    const std::string& url() const { return url_; }

    /// The request lines the server has logged so far.
    const std::string& Log() {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(log_, buffer, sizeof buffer)) > 0)
            log_text_.append(buffer, static_cast<std::size_t>(got));
        return log_text_;
    }

    /// Ends the server at once, as a crash or a pulled cable does.
    void Stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int log_ = -1;
    std::string log_text_;
    std::string url_;
};

const std::string new_data_question =
    "The Arts and Science timetable data has changed since the program last downloaded it.\nIt is recommended that "
    "you download the new timetable data.\n\nWould you like to download the new timetable data now?";

class UpdateEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        // The new data: the sample data with a course added and one more
        // alternate-week exception.
        fs::copy(KESTRIX_SAMPLE_DATA_DIR, old_data);
        fs::copy(KESTRIX_SAMPLE_DATA_DIR, new_data);
        std::ofstream(new_data / "courses_artsci.txt", std::ios::app) << added_course_line;
        std::ofstream(new_data / "altwkexcept.txt", std::ios::app) << "ZZZ199H1F\n";

        const auto published = kestrix::test::run_cli(
            {"--data", new_data.string(), "publish", "--out", site.string(), "--time", std::to_string(published_at)},
            work.path());
        ASSERT_EQ(published.status, 0) << published.err;

        // The window program's data directory holds the old sample data,
        // last updated well before the publication.
        guard.ReplaceData(old_data);
        guard.SetLastUpdate(today.plus_days(-40));
        guard.AgeFiles();
        old_files = FilesOf(data_directory());
    }

    void UseServer(const StaticServer& server) {
        environment.emplace(EnvironmentFor(server.url(), RefusedUrl(nobody), today));
    }

    const calendar_date today = calendar_date::local_today();
    const std::int64_t published_at = NoonUtc(today.plus_days(-10));
    temp_dir work;
    fs::path old_data = work / "old";
    fs::path new_data = work / "new";
    fs::path site = work / "site";
    HarnessDataGuard guard;
    std::map<std::string, std::string> old_files;
    refusing_port nobody;
    std::optional<kestrix::ui::ScopedUpdateEnvironment> environment;
};

} // namespace

TEST_F(UpdateEndToEnd, StartUpOnOldDataUpdatesFromThePublishedWebsiteAndGeneratesWithTheNewData) {
    StaticServer server(site);
    UseServer(server);
    std::optional<ShellSession> shell;
    {
        Script script({Script::Box(new_data_question, "Timetable Data Update", wxID_YES),
                       Script::Shown<UpdateProgressDialog>("the progress dialog", [](UpdateProgressDialog& dialog) {
                           if (dialog.GetState() != UpdateProgressDialog::done)
                               return false;
                           Click(dialog.GetOKButton());
                           return true;
                       })});
        shell.emplace();
        EXPECT_TRUE(script.Finished());
    }
    // The inventories are written as the program writes inventories; the
    // extra files as published.
    const auto files = FilesOf(data_directory());
    EXPECT_NE(files.at("courses_artsci.txt").find("ZZZ199H1F Added_Course"), std::string::npos);
    EXPECT_TRUE(files.at("courses_artsci.txt") != old_files.at("courses_artsci.txt"));
    for (const char* name : {"sessions.txt", "altwkexcept.txt"})
        EXPECT_TRUE(files.at(name) == temp_dir::read_file(new_data / name)) << name;
    EXPECT_TRUE(CurrentDataHasCourse(added_course_key));
    EXPECT_EQ(kestrix::detail::read_last_update_date(data_directory()), today.plus_days(-10));
    for (const char* name : {"update2.dat", "min_version.txt", "version_linux.txt", "update1.dat"})
        EXPECT_NE(server.Log().find(std::string("GET /") + name), std::string::npos) << name;

    // A new course load offers the added course, and its timetables are made.
    wxTEST_DIALOG(SelectMenuItem(shell->get(), GUIShell::ID_FILE_NEW),
                  CompleteWizard({{added_course_key}, {}, {}}));
    auto* load = (*shell)->GetCourseLoad();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetState(), course_load_state::timetables_generated);
    ASSERT_EQ(load->GetSelectedConfigurationCount(), 1u);
    EXPECT_EQ(load->GetTimetableCount(0), 1u);
}

TEST_F(UpdateEndToEnd, ServerStoppedDuringTheDownloadsLeavesTheOldDataInUseAndSaysSo) {
    StaticServer server(site);
    UseServer(server);
    std::optional<ShellSession> shell;
    {
        Script script({Script::Box(new_data_question, "Timetable Data Update", wxID_YES),
                       Script::Shown<UpdateProgressDialog>("the progress dialog",
                                                           [&server](UpdateProgressDialog&) {
                                                               // The first inventory has been served.
                                                               if (server.Log().find("GET /courses_artsci.txt") ==
                                                                   std::string::npos)
                                                                   return false;
                                                               server.Stop();
                                                               return true;
                                                           }),
                       Script::Box("Kestrix was unable to download the updated timetable data.\nPlease ensure that "
                                   "you have a working internet connection and try again.",
                                   "Update failed")});
        shell.emplace();
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(ChangedFiles(old_files, FilesOf(data_directory())), std::vector<std::string>{})
        << "every file as it was, update.dat included";
    EXPECT_FALSE(CurrentDataHasCourse(added_course_key));
    EXPECT_TRUE(MenusEnabled(**shell));

    // The old data still generates.
    wxTEST_DIALOG(SelectMenuItem(shell->get(), GUIShell::ID_FILE_NEW), CompleteWizard({{"AFS169Y1"}, {}, {}}));
    ASSERT_NE((*shell)->GetCourseLoad(), nullptr);
    EXPECT_EQ((*shell)->GetCourseLoad()->GetState(), course_load_state::timetables_generated);
}
