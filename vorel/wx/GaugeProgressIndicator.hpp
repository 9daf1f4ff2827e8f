#pragma once
// The progress bar side of a CancellableProgressIndicator: moves a wxGauge
// and lets the application handle pending events, so that Back, Cancel and
// Interrupt buttons work while a long computation runs on the GUI thread.

#include "vorel/core/cancellable_progress_indicator.hpp"

class wxGauge;

namespace vorel::mediator {

class GaugeProgressIndicator {
public:
    /// The gauge is not owned and must outlive every call.
    explicit GaugeProgressIndicator(wxGauge* gauge) : gauge_(gauge) {}

    /// Sets the gauge to value and redraws it without erasing its background.
    void SetValueAndRefresh(int value);
    /// Lets the application process pending events once (wxApp::Yield with
    /// onlyIfNeeded false).
    void ProcessPendingEvents();

    wxGauge* gauge() const { return gauge_; }

private:
    wxGauge* gauge_;
};

/// What the generation page and the sort dialog hand to the core, wrapped in
/// a std::function<void(int)> with the gauge's range.
using GaugeCancellableProgressIndicator = CancellableProgressIndicator<GaugeProgressIndicator, 0>;

} // namespace vorel::mediator
