/*
 * Runs work and maps how it ended to an outcome: a gracefully_stop_exception gives stopped
 * silently, and any other exception calls on_failure and gives failed.
 */
#include "LongOperation.hpp"

#include "vorel/core/error.hpp"

namespace kestrix::ui {

LongOperationOutcome RunLongOperation(const std::function<void()>& work, const std::function<void()>& on_failure) {
    try {
        work();
        return LongOperationOutcome::completed;
    } catch (const vorel::mediator::gracefully_stop_exception&) {
        return LongOperationOutcome::stopped;
    } catch (...) {
        on_failure();
        return LongOperationOutcome::failed;
    }
}

} // namespace kestrix::ui
