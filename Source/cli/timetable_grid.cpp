/*
 * Renders a decoded timetable as plain text, one page after another with a blank line between
 * pages. For each page, print_page finds the span of half-hour rows its cells cover and fills a
 * row-by-weekday table of strings. It then draws a header and one line per half hour, and after
 * the grid lists every entry with its instructors and meeting times. Times are counted in half
 * hours since midnight throughout, so a cell starting at 9:30 is 19 and its length is a number of
 * half hours. Cells whose day is outside Monday to Friday are left out of the grid but still
 * appear in the entry list, with "?" as their day.
 */
#include "timetable_grid.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace kestrix::cli {

namespace {

// Each grid column is 11 characters wide; fit cuts text to 10, so at least one space stays before
// the next bar.
constexpr int cell_width = 11;
constexpr std::array<const char*, 5> day_names{"Mon", "Tue", "Wed", "Thu", "Fri"};

/// Half hours since midnight.
int start_of(const detail::timetable_cell& cell) { return cell.start_hour * 2 + (cell.start_half ? 1 : 0); }

// Example: 19 becomes "9:30" and 20 becomes "10:00"; hours are not zero-padded.
std::string clock_text(int half_hours) {
    return std::to_string(half_hours / 2) + (half_hours % 2 ? ":30" : ":00");
}

std::string fit(std::string text) {
    if (text.size() > cell_width - 1)
        text.resize(cell_width - 1);
    // Pads with spaces to exactly cell_width, so "Mon" becomes "Mon" followed by eight spaces.
    text.resize(cell_width, ' ');
    return text;
}

void print_page(std::ostream& out, const detail::timetable_page& page) {
    out << page_label(page) << '\n';

    // Example: a cell at 9:00 (18) of length 2 and a cell at 10:30 (21) of length 3 give first 18
    // and last 24, which is six rows. Cells with an out-of-range day still widen this span.
    int first = -1, last = -1; // half hours: first row, one past the last row
    for (const auto& entry : page.entries) {
        for (const auto& cell : entry.cells) {
            const int start = start_of(cell);
            first = first < 0 ? start : std::min(first, start);
            last = std::max(last, start + cell.length);
        }
    }
    // If first is still -1, no entry has any cell. No grid is drawn, but the entry list below
    // still prints.
    if (first < 0) {
        out << "  (no classes)\n";
    } else {
        // text[row][day]: what a grid cell shows. A block shows the code on
        // its first row, the sections on its second, and ".." below.
        const int rows = last - first;
        std::vector<std::array<std::string, 5>> text(static_cast<std::size_t>(rows));
        for (const auto& entry : page.entries) {
            for (const auto& cell : entry.cells) {
                if (cell.day < 0 || cell.day > 4)
                    continue;
                for (int k = 0; k < cell.length; ++k) {
                    std::string& slot = text[static_cast<std::size_t>(start_of(cell) - first + k)]
                                            [static_cast<std::size_t>(cell.day)];
                    const std::string shown = k == 0 ? entry.activity_code : k == 1 ? entry.section_codes : "..";
                    // Overlapping blocks share a slot and are joined with "/", for example
                    // "MAT137/CHM247". fit may then cut the joined text.
                    slot = slot.empty() ? shown : slot + "/" + shown;
                }
            }
        }
        out << "       ";
        for (const char* day : day_names)
            out << "| " << fit(day);
        out << "|\n";
        out << "  -----";
        for (std::size_t d = 0; d < day_names.size(); ++d)
            out << "+-" << std::string(cell_width, '-');
        out << "+\n";
        for (int row = 0; row < rows; ++row) {
            const std::string time = clock_text(first + row);
            // Times are right-aligned in six characters plus a space, which matches the
            // seven-space lead of the header row.
            out << std::string(time.size() < 6 ? 6 - time.size() : 0, ' ') << time << ' ';
            for (const auto& slot : text[static_cast<std::size_t>(row)])
                out << "| " << fit(slot);
            out << "|\n";
        }
    }

    for (const auto& entry : page.entries) {
        out << "  " << entry.activity_code << ' ' << entry.section_codes;
        if (!entry.instructors.empty())
            out << "  " << entry.instructors;
        std::string times;
        for (const auto& cell : entry.cells) {
            if (!times.empty())
                times += ", ";
            times += (cell.day >= 0 && cell.day <= 4 ? day_names[static_cast<std::size_t>(cell.day)] : "?");
            times += ' ' + clock_text(start_of(cell)) + '-' + clock_text(start_of(cell) + cell.length);
        }
        // An entry without cells on this page prints "no meeting this week" instead of times.
        out << "  " << (times.empty() ? std::string("no meeting this week") : times) << '\n';
    }
}

} // namespace

// The week is passed only on alternating pages, so only those labels carry a week number.
std::string page_label(const detail::timetable_page& page) {
    return detail::term_label(static_cast<int>(page.term),
                              page.alternating ? std::optional<int>(page.week) : std::nullopt);
}

void print_timetable(std::ostream& out, const detail::decoded_timetable& timetable) {
    // The flag puts a blank line before every page except the first.
    bool first = true;
    for (const auto& page : timetable.pages) {
        if (!first)
            out << '\n';
        first = false;
        print_page(out, page);
    }
}

} // namespace kestrix::cli
