// The GUI tests' main: wxWidgets with GuiTestApp (a VorelApp), the test data
// on a temporary copy of the fixture data directory, the tests run inside the
// real main loop. See gui_harness.hpp.

#include "gui_harness.hpp"

#include "VorelApp.hpp"

#include "loopback_server.hpp"
#include "support/temp_dir.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace kestrix::gui_test {

namespace {

kestrix::detail::TimetableManager* the_manager = nullptr;
std::filesystem::path the_data_directory;
int test_result = 1;

// Registered first, so asked last: a dialog that no wxTEST_DIALOG expected
// fails the test and is dismissed instead of waiting for a user.
class UnexpectedDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_str() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

UnexpectedDialogHook* fallback_hook = nullptr;
std::optional<kestrix::test::refusing_port> nobody;

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assert in " << function.utf8_str() << ": "
                                          << condition.utf8_str() << " " << message.utf8_str();
}

class GuiTestApp : public VorelApp {
public:
    bool OnInit() override {
        data_.emplace();
        std::filesystem::copy(fixtures_directory() / "cli" / "data", data_->path());
        the_data_directory = data_->path();
        std::filesystem::current_path(the_data_directory);
        kestrix::detail::write_last_update_date(the_data_directory, harness_today);
        the_manager = &kestrix::detail::TimetableManager::Create("");
        nobody.emplace();
        offline_.emplace(OfflineUpdateEnvironment());
        hook_.Register();
        fallback_hook = &hook_;
        // Started from a timer, not a queued call: while a queued call of
        // the application runs, its other queued calls (CallAfter in tests)
        // would wait for it.
        start_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            test_result = RUN_ALL_TESTS();
            hook_.Unregister();
            ExitMainLoop();
        });
        start_.StartOnce(1);
        return true;
    }
    int OnExit() override {
        offline_.reset();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        data_.reset();
        return VorelApp::OnExit();
    }

private:
    std::optional<kestrix::test::temp_dir> data_;
    std::optional<kestrix::ui::ScopedUpdateEnvironment> offline_;
    UnexpectedDialogHook hook_;
    wxTimer start_;
};

} // namespace

RealModalDialogs::RealModalDialogs() { fallback_hook->Unregister(); }
RealModalDialogs::~RealModalDialogs() { fallback_hook->Register(); }

kestrix::detail::TimetableManager& manager() { return *the_manager; }
const std::filesystem::path& data_directory() { return the_data_directory; }
std::filesystem::path fixtures_directory() { return KESTRIX_TEST_FIXTURES_DIR; }

kestrix::ui::UpdateEnvironment OfflineUpdateEnvironment() {
    const std::string refused = "http://127.0.0.1:" + std::to_string(nobody->port()) + "/";
    kestrix::ui::UpdateEnvironment environment;
    environment.sites = {refused, refused + "ofr/timetable/winter/"};
    environment.faculty_pages = {refused + "ofr/timetable/winter/", refused + "ofr/timetable/summer/",
                                 refused + "timetable/fall.html", refused + "timetable/winter.html"};
    environment.today = [] { return harness_today; };
    environment.open_browser = [](const std::string& url) { BrowserRequests().push_back(url); };
    return environment;
}

std::vector<std::string>& BrowserRequests() {
    static std::vector<std::string> requests;
    return requests;
}

} // namespace kestrix::gui_test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(kestrix::gui_test::FailOnAssert);
    wxApp::SetInstance(new kestrix::gui_test::GuiTestApp);
    wxEntry(argc, argv);
    return kestrix::gui_test::test_result;
}
