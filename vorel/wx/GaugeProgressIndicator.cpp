/*
 * Moves a non-owned gauge and lets the application handle pending events.
 */
#include "vorel/wx/GaugeProgressIndicator.hpp"

#include <wx/app.h>
#include <wx/gauge.h>

namespace vorel::mediator {

void GaugeProgressIndicator::SetValueAndRefresh(int value) {
    gauge_->SetValue(value);
    gauge_->Refresh(false);
}

void GaugeProgressIndicator::ProcessPendingEvents() {
    // Yielding is skipped when no application object exists yet or any longer.
    if (wxTheApp != nullptr)
        wxTheApp->Yield(false);
}

} // namespace vorel::mediator
