#pragma once
// How a handler runs long work (a generation, a sort, a data update): the
// user's stop is told apart from a failure in one place, so that a stop is
// never shown as an error and an error never passes for a stop.

#include <functional>

namespace kestrix::ui {

enum class LongOperationOutcome {
    completed,
    stopped, ///< ended by gracefully_stop_exception: the user asked for it
    failed,  ///< ended by any other exception
};

/// Runs work. gracefully_stop_exception (itself an error_t) is caught first
/// and gives stopped, with nothing shown. Any other exception calls
/// on_failure while it is being handled, so that on_failure can rethrow it
/// (throw;) to tell its type, and gives failed; what on_failure throws
/// propagates.
LongOperationOutcome RunLongOperation(const std::function<void()>& work, const std::function<void()>& on_failure);

} // namespace kestrix::ui
