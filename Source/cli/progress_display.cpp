/*
 * Draws a rate-limited progress bar on standard error and connects it to the core's cancellation.
 * The core reports through the CancellableProgressIndicator in cancellable_, which calls a
 * terminal_gauge. The gauge forwards each value to set_value, which records and draws it, and each
 * event-processing call to process_events, which turns the Ctrl-C flag into a stop request.
 * Generation statistics arrive separately and lengthen the bar's tail. The destructor erases the
 * line so later output starts clean.
 */
#include "progress_display.hpp"

#include "interrupt.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace kestrix::cli {

namespace {

/// Redraws at most this often, except at 0 % and 100 %: a terminal that is
/// written to thousands of times a second slows the run down.
constexpr auto redraw_interval = std::chrono::milliseconds(100);
constexpr int min_bar_width = 10;
constexpr int max_bar_width = 40;

// Falls back to 80 columns when the ioctl fails, as when standard error is not a terminal, or when
// it reports fewer than 20 columns.
unsigned terminal_columns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20)
        return size.ws_col;
    return 80;
}

// Hours appear only from one hour on. For example, 3725 seconds gives 1:02:05 and 125 seconds
// gives 2:05.
std::string format_elapsed(std::chrono::steady_clock::duration elapsed) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

} // namespace

void terminal_gauge::SetValueAndRefresh(int value) { display_->set_value(value); }
void terminal_gauge::ProcessPendingEvents() { display_->process_events(); }

progress_display::progress_display(std::ostream& out, std::string title, bool draw)
    : out_(out), title_(std::move(title)), draw_(draw), start_(std::chrono::steady_clock::now()),
      cancellable_(terminal_gauge(*this)) {}

progress_display::~progress_display() { clear(); }

detail::ProgressIndicator progress_display::indicator() const {
    return detail::ProgressIndicator{std::function<void(int)>(cancellable_), range};
}

void progress_display::statistics(const detail::GenerationStatistics& statistics) {
    statistics_ = statistics;
    // The final statistics arrive after the last progress report.
    draw(value_ >= static_cast<int>(range));
}

void progress_display::set_value(int value) {
    value_ = value;
    // A value at or below 0, or at or above range, forces a redraw, so the start and the end are
    // always shown.
    draw(value <= 0 || value >= static_cast<int>(range));
}

void progress_display::process_events() {
    // The Cancel button of the command line: the operation ends at this
    // report, through the same stop request the GUI makes.
    if (interrupt_requested())
        cancellable_.RequestStop();
}

void progress_display::draw(bool force) {
    if (!draw_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw is never skipped, because drawn_ is still false.
    if (!force && drawn_ && now - last_draw_ < redraw_interval)
        return;
    last_draw_ = now;
    drawn_ = true;

    // The value is clamped to 0..range, so the bar and the percentage never overflow it.
    const int value = value_ < 0 ? 0 : (value_ > static_cast<int>(range) ? static_cast<int>(range) : value_);
    char percent[16];
    std::snprintf(percent, sizeof percent, " %5.1f%%", 100.0 * value / range);
    std::string tail = percent;
    if (statistics_) {
        tail += "  " + group_digits(statistics_->timetables) + " timetables";
        tail += "  " + format_elapsed(now - start_);
        tail += "  " + group_digits(statistics_->speed) + "/s";
    } else {
        tail += "  " + format_elapsed(now - start_);
    }
    // The bar takes what the terminal's width leaves, within bounds.
    const int columns = static_cast<int>(terminal_columns());
    // The bar gets what is left after the title, the tail, " [", "]" and one spare column. With 80
    // columns, a 10-character title and a 30-character tail, that is 80 - 1 - 40 - 3 = 36, and the
    // clamp keeps it between 10 and 40.
    const int bar_width =
        std::clamp(columns - 1 - static_cast<int>(title_.size() + tail.size()) - 3, min_bar_width, max_bar_width);
    // For example, a value of 500,000 with width 36 gives 500000 * 36 / 1000000 = 18 filled cells.
    const int filled = static_cast<int>(static_cast<long long>(value) * bar_width / range);
    std::string line = title_ + " [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(bar_width - filled), '.');
    line += ']' + tail;
    // The line is cut to one column short of the width, so the terminal never wraps it onto a new
    // line.
    if (static_cast<int>(line.size()) >= columns)
        line.resize(static_cast<std::size_t>(columns - 1));
    // \r returns to the start of the line, and ESC [K erases whatever a longer earlier line left
    // behind.
    out_ << '\r' << line << "\x1b[K" << std::flush;
}

void progress_display::clear() {
    if (draw_ && drawn_) {
        out_ << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }
}

bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::string group_digits(std::uint64_t number) {
    std::string digits = std::to_string(number);
    std::string grouped;
    // The first group takes 1 to 3 digits. For example, 1234567 has 7 digits and 7 % 3 = 1, so the
    // output is "1" followed by ",234" and ",567".
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped.append(digits, 0, first);
    for (std::size_t i = first; i < digits.size(); i += 3) {
        grouped += ',';
        grouped.append(digits, i, 3);
    }
    return grouped;
}

} // namespace kestrix::cli
