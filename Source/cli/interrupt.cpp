/*
 * Turns SIGINT into a flag that interrupt_requested reads. The first signal only sets the flag. A
 * second signal restores the default action and raises the signal again, which ends the process.
 */
#include "interrupt.hpp"

#include <signal.h>

#include <csignal>

namespace kestrix::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void on_interrupt(int signal_number) {
    if (interrupted) {
        // Only async-signal-safe calls here.
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        return;
    }
    interrupted = 1;
}

} // namespace

void install_interrupt_handler() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool interrupt_requested() { return interrupted != 0; }

} // namespace kestrix::cli
