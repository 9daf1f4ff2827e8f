#pragma once
// Resident memory of this process, as the benchmarks measure what a run
// costs: current and peak, from /proc/self/status.

#include <cstdint>
#include <fstream>
#include <string>

namespace kestrix::bench {

/// A field of /proc/self/status in bytes: "VmRSS" (resident now) or "VmHWM"
/// (the peak since the last reset_resident_peak()).
inline std::uint64_t resident_bytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

/// The peak starts again from the memory resident now.
inline void reset_resident_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace kestrix::bench
