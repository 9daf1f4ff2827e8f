// The start-up version check on real windows against version files served
// on 127.0.0.1: which dialog each pair of published versions brings, the
// dialogs' texts and buttons, and what each answer does to the start-up.
#include "dialog_script.hpp"
#include "update_support.hpp"

#include "update/VersionDialogs.hpp"

#include "kestrix/version.hpp"

#include <wx/button.h>
#include <wx/stattext.h>


using namespace kestrix::gui_test;
using kestrix::detail::current_version;
using kestrix::detail::to_string;
using kestrix::detail::version;
using kestrix::test::refusing_port;
using kestrix::test::website_server;
using Script = DialogScript;

namespace {

// The full text the newer-version dialog must show, line breaks included; MessageOf compares the
// whole label against it.
const std::string newer_message = "There is a newer version of Kestrix available.\nIt is strongly recommended that you "
                                  "download and use the latest version.\nPlease visit the Kestrix website to "
                                  "download the latest version.";

// The unsupported-version text with the required minimum near its end; the test passes the
// published minimum, so the dialog must quote it.
std::string UnsupportedMessage(const std::string& minimum) {
    return "This version of Kestrix is very old and no longer supported.\nThe timetable data managed by this program "
           "is likely to be serioulsy out of date\nor just plain garbage. It is *strongly* recommended that you "
           "upgrade to a supported version\nPlease visit the Kestrix website to download version " +
           minimum + " or later.\n";
}

std::string ToStd(const wxString& text) { return std::string(text.utf8_str()); }

// Takes the first static text that FindWindow finds in the dialog as its message.
std::string MessageOf(wxDialog& dialog) { return ToStd(FindWindow<wxStaticText>(&dialog)->GetLabel()); }

// The button labels of a dialog, in order.
std::vector<std::string> ButtonsOf(wxDialog& dialog) {
    std::vector<std::string> labels;
    // The visitor returns false for every window and so never reports a match; labels are
    // collected as a side effect of the visit.
    FindWindowImpl(&dialog, [&labels](wxWindow* window) {
        if (dynamic_cast<wxButton*>(window) != nullptr)
            labels.push_back(ToStd(window->GetLabel()));
        return false;
    });
    return labels;
}

// Versions one patch above and below the running one; if the current version is 2.5.3, next is
// 2.5.4 and previous is 2.5.2.
const std::string current = to_string(current_version);
const std::string next = to_string(version(current_version.major, current_version.minor, current_version.patch + 1));
const std::string previous =
    to_string(version(current_version.major, current_version.minor, current_version.patch - 1));

// Each test gets a guard over the data directory, a fresh website and a port that refuses
// connections for the faculty probe; the update environment exists only once Publish has built it.
class VersionCheck : public testing::Test {
protected:
    // A missing minimum or latest leaves that file off the site, which the table cases use to see
    // whether the later fetch happens.
    void Publish(const std::optional<std::string>& minimum, const std::optional<std::string>& latest) {
        if (minimum)
            site->put("min_version.txt", *minimum);
        if (latest)
            site->put("version_linux.txt", *latest);
        // A data check on the same start finds new data: it shows whether the
        // start-up went on after the version check.
        site->put("update2.dat", ChangeRecord(harness_today.plus_days(1), harness_today.plus_days(1)));
        // Today is the same day as both times in the published record, and the faculty probe goes
        // to the refused port.
        environment.emplace(EnvironmentFor(site->base_url(), RefusedUrl(nobody), harness_today.plus_days(1)));
    }
    /// A new website, with nothing asked of it yet.
    void Reopen() {
        // The environment is dropped before the server it points at is replaced, so it never
        // outlives its site.
        environment.reset();
        site = std::make_unique<website_server>();
    }
    // Any request for update2.dat shows that the start-up got past the version dialogs to the data
    // check.
    bool DataChecked() const { return RequestsFor(*site, "update2.dat") > 0; }

    // Declared first, so it is built before the other members and destroyed after them, restoring
    // the data directory after the environment and the servers are gone.
    HarnessDataGuard guard;
    std::unique_ptr<website_server> site = std::make_unique<website_server>();
    refusing_port nobody;
    // Kept in an optional so Publish can build it after the site exists and each case can reset it
    // before the next one.
    std::optional<kestrix::ui::ScopedUpdateEnvironment> environment;
};

} // namespace

TEST_F(VersionCheck, PublishedVersionsDecideWhichDialogIfAny) {
    enum Shown { none, newer, unsupported };
    struct Case {
        const char* name;
        std::optional<std::string> minimum;
        std::optional<std::string> latest;
        Shown shown;
        std::size_t latest_requests;
    };
    // Each case gives the published minimum and latest, the dialog expected and how often
    // version_linux.txt must be asked for; min_version.txt is expected exactly once in every case.
    const std::vector<Case> cases = {
        {"equal to both", current, current, none, 1},
        {"a newer one exists", "0.0.0", next, newer, 1},
        {"older than the minimum and the latest: only the strong one", next, next, unsupported, 1},
        {"unbounded minimum", "-1.-1.-1", current, unsupported, 1},
        {"unbounded latest", previous, "-1.-1.-1", newer, 1},
        {"two parts", "0.0.0", "1.2", none, 1},
        {"four parts", "0.0.0", "1.2.3.4", none, 1},
        {"empty part in the minimum: the latest is not fetched", "1..3", next, none, 0},
        {"text after the number", "0.0.0", next + " beta", none, 1},
        {"no minimum file: the latest is not even fetched", std::nullopt, next, none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh site for each case, so the request counts start at zero.
        Reopen();
        Publish(c.minimum, c.latest);
        // At most one version-dialog step, answered with the button that lets the start go on; the
        // data-change box is then declined with wxID_NO in every case.
        std::vector<Script::Step> steps;
        if (c.shown == newer)
            steps.push_back(Script::Shown<GUIShell::VersionUpdateDialog>(
                "the newer-version dialog", ClickWhenEnabled<GUIShell::VersionUpdateDialog>("&Not Now")));
        if (c.shown == unsupported)
            steps.push_back(Script::Shown<GUIShell::UnsupportedVersionUpdateDialog>(
                "the unsupported-version dialog",
                ClickWhenEnabled<GUIShell::UnsupportedVersionUpdateDialog>("&Continue (not recommended)")));
        // The data check that follows finds new data; declined here.
        steps.push_back(Script::BoxStartingWith("The Arts and Science timetable data has changed",
                                                "Timetable Data Update", wxID_NO));
        Script script(std::move(steps));
        ShellSession shell;
        // Once the shell exists, every scripted dialog must have been shown and answered in order.
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(RequestsFor(*site, "min_version.txt"), 1u);
        EXPECT_EQ(RequestsFor(*site, "version_linux.txt"), c.latest_requests);
        // Enabled menus show the start-up completed whichever dialog was answered.
        EXPECT_TRUE(MenusEnabled(*shell));
        // Reset while the shell still exists and before the next Reopen replaces the site.
        environment.reset();
    }
}

TEST_F(VersionCheck, NewerVersionDialogOpensTheWebsiteAndTheStartGoesOn) {
    Publish("0.0.0", next);
    // Cleared after Publish, so only requests made during this start-up are counted.
    BrowserRequests().clear();
    Script script({Script::Shown<GUIShell::VersionUpdateDialog>(
                       "the newer-version dialog",
                       [](GUIShell::VersionUpdateDialog& dialog) {
                           EXPECT_EQ(ToStd(dialog.GetTitle()), "Newer Version Available");
                           EXPECT_EQ(MessageOf(dialog), newer_message);
                           EXPECT_EQ(ButtonsOf(dialog), (std::vector<std::string>{"&Visit Website", "&Not Now"}));
                           // No close box, so the dialog can be left only through its buttons or,
                           // as the next test shows, Escape.
                           EXPECT_EQ(dialog.GetWindowStyleFlag() & wxCLOSE_BOX, 0);
                           // Visiting the website does not end the start-up: the checks below
                           // expect the shell to live on and the data check to run.
                           Click(FindWindow<wxButton>(&dialog, "&Visit Website"));
                           return true;
                       }),
                   Script::BoxStartingWith("The Arts and Science timetable data has changed", "Timetable Data Update",
                                           wxID_NO)});
    ShellSession shell;
    EXPECT_TRUE(script.Finished());
    // Exactly one browser request, for the site's base URL.
    EXPECT_EQ(BrowserRequests(), std::vector<std::string>{site->base_url()});
    EXPECT_FALSE(shell.destroyed());
    EXPECT_TRUE(DataChecked());
}

TEST_F(VersionCheck, EscapeInTheNewerVersionDialogMeansNotNow) {
    Publish("0.0.0", next);
    BrowserRequests().clear();
    Script script({Script::Shown<GUIShell::VersionUpdateDialog>("the newer-version dialog",
                                                                [](GUIShell::VersionUpdateDialog& dialog) {
                                                                    // Escape must act as Not Now: the start goes on to
                                                                    // the data box and the browser is never asked for
                                                                    // anything.
                                                                    PressEscape(dialog);
                                                                    return true;
                                                                }),
                   Script::BoxStartingWith("The Arts and Science timetable data has changed", "Timetable Data Update",
                                           wxID_NO)});
    ShellSession shell;
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(BrowserRequests().empty());
}

TEST_F(VersionCheck, UnsupportedVersionLeavesForTheWebsiteOrGoesOnAtTheUsersRisk) {
    // Both answers run on fresh sites; only continuing reaches the data-change box, so that step
    // is added only when visit is false.
    for (const bool visit : {true, false}) {
        SCOPED_TRACE(visit ? "visit the website" : "continue");
        Reopen();
        Publish(next, next);
        BrowserRequests().clear();
        std::vector<Script::Step> steps{Script::Shown<GUIShell::UnsupportedVersionUpdateDialog>(
            "the unsupported-version dialog", [visit](GUIShell::UnsupportedVersionUpdateDialog& dialog) {
                EXPECT_EQ(ToStd(dialog.GetTitle()), "Unsupported Version");
                EXPECT_EQ(MessageOf(dialog), UnsupportedMessage(next));
                EXPECT_EQ(ButtonsOf(dialog),
                          (std::vector<std::string>{"&Visit Website", "&Continue (not recommended)"}));
                // The same dialog and checks either way; visit picks only which button is clicked.
                Click(FindWindow<wxButton>(&dialog, visit ? "&Visit Website" : "&Continue (not recommended)"));
                return true;
            })};
        if (!visit)
            steps.push_back(Script::BoxStartingWith("The Arts and Science timetable data has changed",
                                                    "Timetable Data Update", wxID_NO));
        Script script(std::move(steps));
        ShellSession shell;
        EXPECT_TRUE(script.Finished());
        // Leaving closes the main window by force, and nothing else happens.
        EXPECT_EQ(shell.destroyed(), visit);
        // One browser request when leaving for the website, none when continuing.
        EXPECT_EQ(BrowserRequests().size(), visit ? 1u : 0u);
        // Leaving stops the start-up before the data check; continuing reaches it.
        EXPECT_EQ(DataChecked(), !visit);
        environment.reset();
    }
}
