#include "update/NetworkWait.hpp"

#include <wx/app.h>

namespace kestrix::ui {

namespace {

int running_activities = 0;

// One turn of the event loop: paint, timers, input to the windows that are
// enabled, pending and idle events. Yield with onlyIfNeeded false, as the
// progress reports do, so that a wait inside a yield still turns the loop.
void TurnEventLoop() {
    if (wxTheApp != nullptr)
        wxTheApp->Yield(false);
}

} // namespace

UpdateActivity::UpdateActivity() { ++running_activities; }
UpdateActivity::~UpdateActivity() { --running_activities; }
bool UpdateActivity::InProgress() { return running_activities > 0; }

ResponsiveNetworkWait::ResponsiveNetworkWait(bool block_windows) : tick_(TurnEventLoop) {
    if (block_windows) {
        disabler_.emplace();
        busy_.emplace();
    }
}

ResponsiveNetworkWait::~ResponsiveNetworkWait() = default;

} // namespace kestrix::ui
