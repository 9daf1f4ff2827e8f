#pragma once
// Counts the timetables of one generation run and reports statistics: once
// when created, after every 20000 further timetables, and once more when the
// run's owner asks at the end.

#include "kestrix/generation_statistics.hpp"

#include <chrono>
#include <cstdint>
#include <functional>

namespace kestrix::detail {

class generation_stats_tracker {
public:
    using clock = std::chrono::steady_clock;
    using callback_type = std::function<void(GenerationStatistics)>;

    /// Timetables between two reports during a search.
    static constexpr std::uint64_t report_interval = 20000;

    /// Starts the clock and reports once (0 timetables). An empty callback
    /// makes reports silent. now is the clock's reading (a steady clock, so a
    /// change of the system time cannot give negative or huge figures).
    explicit generation_stats_tracker(callback_type callback, std::function<clock::time_point()> now = &clock::now);

    /// Computes elapsed time and speed and calls the callback.
    void report();

    /// Adds count timetables; reports when report_interval or more were
    /// added since the last report.
    void add_timetables(std::uint64_t count) {
        statistics_.timetables += count;
        if (statistics_.timetables - last_reported_ >= report_interval)
            report();
    }

    /// Timetables that can still be added before the next report is due (at
    /// least 1).
    std::uint64_t until_next_report() const {
        const auto since = statistics_.timetables - last_reported_;
        return since >= report_interval ? 1 : report_interval - since;
    }

    void set_storage_budget_reached() { statistics_.storage_budget_reached = true; }

    std::uint64_t timetables() const { return statistics_.timetables; }
    const GenerationStatistics& statistics() const { return statistics_; }

private:
    callback_type callback_;
    std::function<clock::time_point()> now_;
    GenerationStatistics statistics_;
    std::uint64_t last_reported_ = 0;
    clock::time_point start_;
};

} // namespace kestrix::detail
