#pragma once
// Ctrl-C. The signal handler only raises a flag; the progress display turns
// the flag into a stop request (RequestStop) when the running operation next
// reports progress, exactly as the GUI's Cancel button is handled while the
// operation lets the interface process events. The operation then ends with
// gracefully_stop_exception and undoes its partial results.

namespace kestrix::cli {

/// Installs the SIGINT handler. The first Ctrl-C raises the flag; a second
/// one, for an operation that does not report progress (a download that
/// hangs), ends the program at once with the default action.
void install_interrupt_handler();

/// True once Ctrl-C has been pressed.
bool interrupt_requested();

} // namespace kestrix::cli
