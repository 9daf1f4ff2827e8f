#pragma once
// Long work started from an event handler (timetable generation, sorting):
// it either completes, is stopped by the user (gracefully_stop_exception,
// thrown at the next progress report after a stop request), or fails. One
// place tells these apart, so a stop is never shown as an error and an error
// never passes for a stop.

#include <wx/string.h>

#include <functional>

namespace kestrix::ui {

enum class OperationOutcome { completed, stopped, failed };

struct OperationResult {
    OperationOutcome outcome = OperationOutcome::completed;
    /// What the failure threw, for the user: set only when it failed.
    wxString error_text;
};

/// Runs work. A gracefully_stop_exception is a stop (checked before any
/// other error, since it is an error_t too); anything else that escapes is a
/// failure with its text.
OperationResult RunStoppable(const std::function<void()>& work);

} // namespace kestrix::ui
