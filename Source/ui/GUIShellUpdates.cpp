// The main window's part in keeping data and program current: the start-up
// checks of the program version and of the timetable data, and File >
// Update.

#include "GUIShell.hpp"

#include "update/NetworkWait.hpp"
#include "update/UpdateEnvironment.hpp"
#include "update/UpdateManager.hpp"
#include "update/VersionDialogs.hpp"

#include "kestrix/version_files.hpp"

#include <exception>

bool GUIShell::CheckForNewVersion() {
    const kestrix::ui::UpdateActivity activity;
    PushStatusText("Checking for a newer version of Kestrix...", 0);
    bool closing = false;
    try {
        const std::string& website = kestrix::ui::GetUpdateEnvironment().sites.website;
        const auto published =
            kestrix::ui::WaitForNetwork([&website] { return kestrix::detail::download_published_versions(website); });
        switch (kestrix::detail::advise(kestrix::detail::current_version, published)) {
        case kestrix::detail::version_advice::unsupported: {
            UnsupportedVersionUpdateDialog dialog(published.minimum);
            closing = dialog.ShowModal() == wxID_OK;
            break;
        }
        case kestrix::detail::version_advice::newer: {
            VersionUpdateDialog dialog;
            dialog.ShowModal();
            break;
        }
        case kestrix::detail::version_advice::current:
            break;
        }
    } catch (const std::exception&) {
        // Any failure of the check (no network, a garbled version file) is
        // silent: the program goes on as if it were current.
    }
    PopStatusText(0);
    if (closing)
        Close(true);
    return !closing;
}

bool GUIShell::CheckForNewTimetableData() {
    const kestrix::ui::UpdateActivity activity;
    PushStatusText("Checking for updated timetable data...", 0);
    UpdateManager manager(manager_, GetStatusBar(), [this] { return PrepareForAutomaticUpdate(); });
    if (manager.GetLastUpdate() < manager.GetToday())
        manager.CheckForUpdates();
    PopStatusText(0);
    return manager.IsUpdated();
}

void GUIShell::OnUpdate(wxCommandEvent&) {
    // Events still reach the window while a download waits: one check or
    // update at a time.
    if (kestrix::ui::UpdateActivity::InProgress())
        return;
    const kestrix::ui::UpdateActivity activity;
    UpdateManager manager(manager_, GetStatusBar(), [this] { return PrepareForManualUpdate(); });
    if (manager.ShowUpdateDialog())
        RefreshTimetableData();
}
