#pragma once
// What the interface is told while timetables are generated.

#include <cstdint>

namespace kestrix::detail {

struct GenerationStatistics {
    /// Timetables generated so far in this run, over all configurations.
    std::uint64_t timetables = 0;
    /// Whole seconds since the run started (truncated).
    std::int64_t elapsed = 0;
    /// Timetables per second, rounded down to a multiple of 100.
    std::uint64_t speed = 0;
    /// The run's storage budget was reached: at least one configuration kept
    /// only the timetables that fitted and is incomplete.
    bool storage_budget_reached = false;

    friend bool operator==(const GenerationStatistics&, const GenerationStatistics&) = default;
};

} // namespace kestrix::detail
