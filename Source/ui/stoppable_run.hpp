#pragma once
// How a handler runs a long operation that the user can stop: a stop ends it
// quietly, any other failure is shown, and the handler learns which of the
// three happened so it can return its controls to the right state.

#include <functional>

namespace kestrix::ui {

enum class run_outcome { completed, stopped, failed };

/// Runs operation. gracefully_stop_exception (a stop the user asked for) is
/// caught first and shows nothing; anything else it throws, the program's
/// own errors included, is shown in a message box with its full text.
run_outcome RunStoppable(const std::function<void()>& operation);

/// The same, with the handler's own report of a failure: report is called
/// while the failure is being handled, so that it can rethrow it (throw;)
/// to tell its kind; what report throws propagates.
run_outcome RunStoppable(const std::function<void()>& operation, const std::function<void()>& report);

} // namespace kestrix::ui
