#pragma once
// The window program while it waits for the network. A download waits in
// short slices and calls its tick between them (kestrix/download_tick.hpp); here the
// tick lets the event loop run, so windows repaint and a progress dialog
// keeps moving for as long as a slow server takes. The user must not start
// a second check or update meanwhile: a running one is marked with
// UpdateActivity, and the update commands refuse to start while it lives.

#include "kestrix/download_tick.hpp"

#include <wx/utils.h>

#include <memory>
#include <optional>

namespace kestrix::ui {

/// Marks a check or update as running for as long as it lives.
class UpdateActivity {
public:
    UpdateActivity();
    ~UpdateActivity();
    UpdateActivity(const UpdateActivity&) = delete;
    UpdateActivity& operator=(const UpdateActivity&) = delete;

    /// True while some UpdateActivity lives.
    static bool InProgress();
};

/// While it lives, the downloads of this thread let the event loop run
/// between their short waits. With block_windows, every top-level window is
/// disabled meanwhile and the busy cursor shown (for waits outside a modal
/// dialog, which would otherwise leave the main window usable).
class ResponsiveNetworkWait {
public:
    explicit ResponsiveNetworkWait(bool block_windows);
    ~ResponsiveNetworkWait();
    ResponsiveNetworkWait(const ResponsiveNetworkWait&) = delete;
    ResponsiveNetworkWait& operator=(const ResponsiveNetworkWait&) = delete;

private:
    std::optional<wxWindowDisabler> disabler_;
    std::optional<wxBusyCursor> busy_;
    kestrix::detail::scoped_download_tick tick_;
};

/// Runs wait (which downloads) under a ResponsiveNetworkWait that blocks
/// the windows, and returns its result.
template <typename Wait>
auto WaitForNetwork(Wait&& wait) -> decltype(wait()) {
    ResponsiveNetworkWait responsive(true);
    return wait();
}

} // namespace kestrix::ui
