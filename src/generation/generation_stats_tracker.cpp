/*
 * Reports a generation run's statistics, taking elapsed time from an injected clock and deriving
 * speed from the count so far.
 */
#include "generation_stats_tracker.hpp"

#include <utility>

namespace kestrix::detail {

generation_stats_tracker::generation_stats_tracker(callback_type callback, std::function<clock::time_point()> now)
    : callback_(std::move(callback)), now_(std::move(now)), start_(now_()) {
    report();
}

void generation_stats_tracker::report() {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now_() - start_).count();
    statistics_.elapsed = nanoseconds / 1000000000;
    const auto timetables = statistics_.timetables;
    // Under one second the count itself is the rate. Example: 45678 timetables in 2 s is 22839 per
    // second, reported as 22800.
    const auto rate = statistics_.elapsed > 0 ? timetables / static_cast<std::uint64_t>(statistics_.elapsed) : timetables;
    statistics_.speed = rate / 100 * 100;
    if (callback_)
        callback_(statistics_);
    last_reported_ = timetables;
}

} // namespace kestrix::detail
