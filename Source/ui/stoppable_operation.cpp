/*
 * Sorts a run of work into completed, stopped or failed: the inner catch turns a graceful stop
 * into a flag before RunCatchingText can count it as a failure.
 */
#include "stoppable_operation.hpp"

#include "exception_text.hpp"

#include "vorel/core/error.hpp"

namespace kestrix::ui {

OperationResult RunStoppable(const std::function<void()>& work) {
    bool stopped = false;
    const auto failure = RunCatchingText([&] {
        try {
            work();
        } catch (const vorel::mediator::gracefully_stop_exception&) {
            stopped = true;
        }
    });
    if (failure)
        return {OperationOutcome::failed, *failure};
    return {stopped ? OperationOutcome::stopped : OperationOutcome::completed, {}};
}

} // namespace kestrix::ui
