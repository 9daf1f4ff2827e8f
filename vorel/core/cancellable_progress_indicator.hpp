#pragma once
// A progress callback that moves a progress bar, keeps the interface
// responsive by letting it process events, and ends the running operation
// with gracefully_stop_exception once the user has asked to stop.
//
// The progress bar and the event loop come in through Gauge, so this header
// stays free of any toolkit. Gauge must provide:
//   void SetValueAndRefresh(int value)  set the bar to value and redraw it
//                                       without erasing its background;
//   void ProcessPendingEvents()         let the application handle pending
//                                       events once (button presses arrive
//                                       here during a long computation).

#include "vorel/core/error.hpp"

#include <concepts>
#include <memory>
#include <utility>

namespace vorel::mediator {

template <typename G>
concept progress_gauge = requires(G gauge, int value) {
    gauge.SetValueAndRefresh(value);
    gauge.ProcessPendingEvents();
};

/// The shared part of a CancellableProgressIndicator: the gauge and the stop
/// flag. threading_policy 0: called on the interface thread only, and the
/// indicator runs the event loop itself.
template <progress_gauge Gauge, int threading_policy = 0>
class CancellableProgressIndicatorImpl {
    static_assert(threading_policy == 0, "only the interface-thread policy exists");

public:
    explicit CancellableProgressIndicatorImpl(Gauge gauge) : gauge_(std::move(gauge)) {}

    /// Shows value, processes pending events, then throws
    /// gracefully_stop_exception if a stop has been requested.
    void operator()(int value) {
        gauge_.SetValueAndRefresh(value);
        gauge_.ProcessPendingEvents();
        if (stop_requested_)
            throw gracefully_stop_exception();
    }

    /// The running operation ends at its next report. Stays set until Reset.
    void RequestStop() { stop_requested_ = true; }

    /// Clears a stop request and sets the gauge to 0. Deliberately processes
    /// no events and checks nothing: it is called from event handlers (before
    /// each run), where a stop exception would have nowhere to go.
    void Reset() {
        stop_requested_ = false;
        gauge_.SetValueAndRefresh(0);
    }

    bool StopRequested() const { return stop_requested_; }
    Gauge& gauge() { return gauge_; }

private:
    Gauge gauge_;
    bool stop_requested_ = false;
};

/// A handle on one shared CancellableProgressIndicatorImpl: every copy,
/// including one stored inside a std::function<void(int)>, sees the same
/// stop flag and moves the same gauge.
template <progress_gauge Gauge, int threading_policy = 0>
class CancellableProgressIndicator {
public:
    using impl_type = CancellableProgressIndicatorImpl<Gauge, threading_policy>;

    explicit CancellableProgressIndicator(Gauge gauge) : impl_(std::make_shared<impl_type>(std::move(gauge))) {}

    void operator()(int value) const { (*impl_)(value); }

    void RequestStop() const { impl_->RequestStop(); }
    void Reset() const { impl_->Reset(); }
    bool StopRequested() const { return impl_->StopRequested(); }
    impl_type& shared_part() const { return *impl_; }

private:
    std::shared_ptr<impl_type> impl_;
};

} // namespace vorel::mediator
