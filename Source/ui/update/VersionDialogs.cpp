/*
 * Builds the two version dialogs on TwoButtonDialog with their message texts. BindButtons gives
 * both the same wiring: the website button opens the program's website through the update
 * environment's open_browser and ends with wxID_OK, and the other button ends with wxID_CANCEL.
 */
#include "update/VersionDialogs.hpp"

#include "update/UpdateEnvironment.hpp"

#include "kestrix/program_info.hpp"

namespace {

// Binds the website button of dialog: the browser, then OK; and the other
// button: Cancel.
void BindButtons(wxDialog& dialog, int visit_id, int other_id) {
    dialog.Bind(
        wxEVT_BUTTON,
        [&dialog](wxCommandEvent&) {
            // The environment is read when the button is pressed, not when it is bound, so a
            // ScopedUpdateEnvironment put in force after construction still decides the browser
            // and the address.
            const auto& environment = kestrix::ui::GetUpdateEnvironment();
            environment.open_browser(environment.sites.website);
            dialog.EndModal(wxID_OK);
        },
        visit_id);
    // Both lambdas capture the dialog by reference. The bindings are made on that same dialog, so
    // they go away together with it.
    dialog.Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.EndModal(wxID_CANCEL); }, other_id);
}

} // namespace

GUIShell::VersionUpdateDialog::VersionUpdateDialog()
    : TwoButtonDialog("Newer Version Available",
                      "There is a newer version of " + kestrix::detail::program_name +
                          " available.\nIt is strongly recommended that you download and use the latest "
                          "version.\nPlease visit the " +
                          kestrix::detail::program_name + " website to download the latest version.",
                      ID_VISIT_WEBSITE, ID_NOT_NOW, "&Visit Website", "&Not Now") {
    BindButtons(*this, ID_VISIT_WEBSITE, ID_NOT_NOW);
    // Only the newer-version dialog sets an escape id here; the unsupported-version dialog leaves
    // Escape as TwoButtonDialog sets it.
    SetEscapeId(ID_NOT_NOW);
}

GUIShell::VersionUpdateDialog::~VersionUpdateDialog() = default;

// minimum is written into the message through to_string.
GUIShell::UnsupportedVersionUpdateDialog::UnsupportedVersionUpdateDialog(const kestrix::detail::version& minimum)
    : TwoButtonDialog("Unsupported Version",
                      "This version of " + kestrix::detail::program_name +
                          " is very old and no longer supported.\nThe timetable data managed by this program is "
                          "likely to be serioulsy out of date\nor just plain garbage. It is *strongly* recommended "
                          "that you upgrade to a supported version\nPlease visit the " +
                          kestrix::detail::program_name + " website to download version " +
                          kestrix::detail::to_string(minimum) + " or later.\n",
                      ID_VISIT_WEBSITE, ID_CONTINUE, "&Visit Website", "&Continue (not recommended)") {
    BindButtons(*this, ID_VISIT_WEBSITE, ID_CONTINUE);
}

GUIShell::UnsupportedVersionUpdateDialog::~UnsupportedVersionUpdateDialog() = default;
