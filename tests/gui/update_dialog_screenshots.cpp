// Writes screenshots of the update dialogs as PNG files: the File > Update
// dialog of each kind, the progress dialog running and done, and the two
// version dialogs. A tool, not a test: tools/screenshot_update_dialogs.sh
// runs it on a display of its own.
//   update_dialog_screenshots DATA_DIR OUTPUT_DIR

#include "update/UpdateDialog.hpp"
#include "update/UpdateManager.hpp"
#include "update/UpdateProgressDialog.hpp"
#include "update/VersionDialogs.hpp"

#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"
#include "kestrix/update_file.hpp"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using kestrix::detail::calendar_date;

void Settle() {
    for (int i = 0; i < 20; ++i) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Saves what the screen shows of window, read from the X server by
// ImageMagick's import (the screen as the user sees it).
bool Snap(wxTopLevelWindow& window, const fs::path& file) {
    const wxRect area = window.GetScreenRect();
    const std::string command = "/usr/bin/import -window root -crop " + std::to_string(area.width) + "x" +
                                std::to_string(area.height) + "+" + std::to_string(area.x) + "+" +
                                std::to_string(area.y) + " '" + file.string() + "'";
    const bool saved = std::system(command.c_str()) == 0;
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.c_str());
    return saved;
}

// Shows window, waits until it is drawn, saves it and hides it again.
bool Capture(wxTopLevelWindow& window, const fs::path& file) {
    window.Move(20, 20);
    window.Show();
    window.Raise();
    Settle();
    const bool saved = Snap(window, file);
    window.Hide();
    return saved;
}

std::int64_t NoonUtc(calendar_date date) { return (date - calendar_date()) * 86400 + 12 * 3600; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: update_dialog_screenshots DATA_DIR OUTPUT_DIR\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[2]);
    fs::create_directories(out);
    // A recorded last update: no questions about a missing one.
    kestrix::detail::write_last_update_date(fs::absolute(argv[1]), calendar_date(2025, 9, 1));
    auto& data = kestrix::detail::TimetableManager::Create(fs::absolute(argv[1]).string() + "/");
    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    if (!wxEntryStart(wx_argc, argv) || !wxTheApp->CallOnInit())
        return 1;

    bool ok = true;
    UpdateManager manager(&data, nullptr, [] { return false; });
    const char* names[] = {"update_not_connected", "update_website_down", "update_up_to_date", "update_new_data"};
    for (int kind = UpdateManager::not_connected; kind <= UpdateManager::new_data; ++kind) {
        // The website's change record as each kind finds it: nothing newer
        // than the last update (2025-09-01), or a change after it.
        const calendar_date change = kind == UpdateManager::new_data ? calendar_date(2025, 9, 5) : calendar_date(2025, 8, 28);
        manager.ReadUpdateFile(
            kestrix::detail::encode_update_file({NoonUtc(change), NoonUtc(calendar_date(2025, 9, 8))}));
        auto* dialog = new UpdateManager::UpdateDialog(&manager, kind);
        ok = Capture(*dialog, out / (std::string(names[kind]) + ".png")) && ok;
        dialog->Destroy();
    }

    const calendar_date last_update(2025, 9, 1);
    {
        // The job runs on the dialog's first idle event: it is pictured while
        // its job waits at 40 %, and once more when it is done.
        UpdateProgressDialog* shown = nullptr;
        UpdateProgressDialog progress(&last_update, [&](const std::function<void(int)>& report, unsigned) {
            report(400);
            Settle();
            ok = Snap(*shown, out / "update_progress.png") && ok;
            report(1000);
        });
        shown = &progress;
        ok = Capture(progress, out / "update_complete.png") && ok;
    }
    {
        GUIShell::VersionUpdateDialog newer;
        ok = Capture(newer, out / "version_newer.png") && ok;
        GUIShell::UnsupportedVersionUpdateDialog unsupported(kestrix::detail::version(1, 0, 0));
        ok = Capture(unsupported, out / "version_unsupported.png") && ok;
    }
    Settle();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return ok ? 0 : 1;
}
