#pragma once
// Progress of a long operation on standard error: a bar with the percentage
// and, for generation, the live statistics (timetables so far, elapsed time,
// speed). Drawn only when standard error is a terminal; the stop mechanism
// (Ctrl-C) works either way.
//
// The core sees a ProgressIndicator whose callback is a
// CancellableProgressIndicator over a terminal_gauge: the same adapter the
// GUI puts over its wxGauge, with "process pending events" meaning "look at
// the Ctrl-C flag".

#include "kestrix/generation_statistics.hpp"
#include "vorel/core/cancellable_progress_indicator.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace kestrix::cli {

class progress_display;

/// The gauge seam of CancellableProgressIndicator: a handle on the display.
class terminal_gauge {
public:
    explicit terminal_gauge(progress_display& display) : display_(&display) {}
    void SetValueAndRefresh(int value);
    void ProcessPendingEvents();

private:
    progress_display* display_;
};

class progress_display {
public:
    /// The gauge's range. Finer than the GUI's 1000: a stop takes effect at
    /// the next change of the value, and a run of billions of timetables
    /// can fill the memory budget within one thousandth of its search tree.
    /// Reports are cheap here (a flag test; drawing is rate-limited).
    static constexpr unsigned range = 1'000'000;

    /// title: what is running ("Generating"). draw: whether to
    /// draw at all (standard error is a terminal).
    progress_display(std::ostream& out, std::string title, bool draw);
    /// Clears the bar's line.
    ~progress_display();
    progress_display(const progress_display&) = delete;
    progress_display& operator=(const progress_display&) = delete;

    /// What to hand the core: the range above; reports go through the cancellable
    /// indicator, which throws gracefully_stop_exception once Ctrl-C has
    /// been pressed.
    detail::ProgressIndicator indicator() const;

    /// The generation statistics callback's target.
    void statistics(const detail::GenerationStatistics& statistics);

    /// Clears the bar's line (the next output starts on a clean line).
    void clear();

private:
    friend class terminal_gauge;
    void set_value(int value);
    void process_events();
    void draw(bool force);

    std::ostream& out_;
    std::string title_;
    bool draw_;
    int value_ = 0;
    std::optional<detail::GenerationStatistics> statistics_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_draw_{};
    bool drawn_ = false;
    vorel::mediator::CancellableProgressIndicator<terminal_gauge> cancellable_;
};

/// Whether standard error is a terminal.
bool standard_error_is_terminal();

/// 1234567 as "1,234,567".
std::string group_digits(std::uint64_t number);

} // namespace kestrix::cli
