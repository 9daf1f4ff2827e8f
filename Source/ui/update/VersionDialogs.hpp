#pragma once
// The two dialogs of the start-up version check: a newer version exists, or
// this version is older than the oldest one the website still supports.
// "&Visit Website" shows the program's website in the browser and ends the
// dialog with OK; the other button ends it with Cancel.

#include "GUIShell.hpp"

#include "kestrix/version.hpp"
#include "vorel/wx/TwoButtonDialog.hpp"

class GUIShell::VersionUpdateDialog : public vorel::mediator::TwoButtonDialog {
public:
    enum : int { ID_VISIT_WEBSITE = 460, ID_NOT_NOW = 461 };

    /// "&Not Now" is also the Escape key's button.
    VersionUpdateDialog();
    ~VersionUpdateDialog() override;
};

class GUIShell::UnsupportedVersionUpdateDialog : public vorel::mediator::TwoButtonDialog {
public:
    enum : int { ID_VISIT_WEBSITE = 462, ID_CONTINUE = 463 };

    /// minimum: the oldest supported version, named in the message.
    explicit UnsupportedVersionUpdateDialog(const kestrix::detail::version& minimum);
    ~UnsupportedVersionUpdateDialog() override;
};
