#pragma once
// A measuring aid for start-up time: with KESTRIX_STARTUP_TRACE set in the
// environment, the main window's first idle event writes the time since the
// process started to standard error and the program then closes itself.
// Used by tools/measure_startup.sh; without the variable nothing happens.

#include <optional>

namespace kestrix::ui {

bool StartupTraceRequested();

/// Milliseconds since the kernel started this process (10 ms resolution), or
/// nothing when /proc cannot tell.
std::optional<double> MillisecondsSinceProcessStart();

} // namespace kestrix::ui
