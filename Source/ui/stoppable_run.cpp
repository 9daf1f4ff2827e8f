/*
 * Runs a stoppable operation and returns how it ended; the one-argument form shows a failure by
 * rethrowing it into RunCatchingText.
 */
#include "stoppable_run.hpp"

#include "exception_text.hpp"

#include "vorel/core/error.hpp"

#include <wx/msgdlg.h>

#include <exception>

namespace kestrix::ui {

run_outcome RunStoppable(const std::function<void()>& operation, const std::function<void()>& report) {
    try {
        operation();
        return run_outcome::completed;
    } catch (const vorel::mediator::gracefully_stop_exception&) {
        // Before error_t: a stop is an error_t too, and is never shown.
        return run_outcome::stopped;
    } catch (...) {
        report();
        return run_outcome::failed;
    }
}

run_outcome RunStoppable(const std::function<void()>& operation) {
    return RunStoppable(operation, [] {
        // Taken here because report runs inside the catch (...) block, where the failure is still
        // being handled.
        const std::exception_ptr failure = std::current_exception();
        const auto text = RunCatchingText([&] { std::rethrow_exception(failure); });
        wxMessageBox(text.value_or(wxString()), "Message", wxOK | wxCENTRE);
    });
}

} // namespace kestrix::ui
