/*
 * Supports the start-up trace: an environment check, and the age of the process from the start
 * time in /proc/self/stat against the boot-time clock, both counted from system boot.
 */
#include "startup_trace.hpp"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kestrix::ui {

bool StartupTraceRequested() { return std::getenv("KESTRIX_STARTUP_TRACE") != nullptr; }

std::optional<double> MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks and parentheses: fields are counted
    // from the last ')', after which comes field 3.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // Skips fields 3 to 21, so that the next read gives field 22, the start time in clock ticks
    // after boot.
    for (int number = 3; number < 22 && (fields >> field); ++number) {
    }
    unsigned long long start_ticks = 0;
    if (!(fields >> start_ticks))
        return std::nullopt;
    timespec now{};
    const long ticks_per_second = sysconf(_SC_CLK_TCK);
    if (ticks_per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    const double now_ms = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    // Example: at 100 ticks per second, a start of 1500 ticks is 15000 ms; at 15250 ms of boot
    // time the result is 250.
    return now_ms - static_cast<double>(start_ticks) * 1000.0 / static_cast<double>(ticks_per_second);
}

} // namespace kestrix::ui
