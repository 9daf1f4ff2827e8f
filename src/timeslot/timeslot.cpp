/*
 * Reads the short timeslots text into timeslot objects and tests them for overlap.
 * match_timeslots_text splits the text into day letters and written times, and read_start_time and
 * read_end_time turn those into 24-hour ClassTimes. Each timeslot stores its span as a bit set of
 * grid cells, which conflicts ANDs. add_timeslots chains these steps and reports a grid overflow
 * as a parser error.
 */
#include "timeslot/timeslot.hpp"

#include "timeslot/weekday.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <stdexcept>
#include <string>

namespace kestrix::detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads "hour[:mm]" at pos. The hour is one digit or "10", "11", "12": a
// one-digit hour can never be followed by another digit in a valid text, so
// taking two digits whenever "1" is followed by 0-2 accepts exactly what trying
// the one-digit form first and backtracking would.
bool scan_time(std::string_view text, std::size_t& pos, written_time& out) {
    // On success pos moves past the hour and any ":mm". A colon followed by fewer than two
    // characters, or by other minutes, fails the whole match.
    if (pos >= text.size() || !is_digit(text[pos]))
        return false;
    if (text[pos] == '1' && pos + 1 < text.size() && text[pos + 1] >= '0' && text[pos + 1] <= '2') {
        out.hour = 10 + (text[pos + 1] - '0');
        pos += 2;
    } else {
        out.hour = text[pos] - '0';
        pos += 1;
    }
    if (pos < text.size() && text[pos] == ':') {
        if (text.size() - pos < 3)
            return false;
        const std::string_view minutes = text.substr(pos + 1, 2);
        if (minutes == "15")
            out.quarter_past = true;
        else if (minutes == "30")
            out.half_past = true;
        else if (minutes == "45")
            out.quarter_to = true;
        else if (minutes != "00")
            return false;
        pos += 3;
    }
    return true;
}

// ":45" moves to the next full hour. The half flag comes only from ":30", so "11:45" reads as
// 12:00 and ":15" drops to the full hour.
ClassTime round_quarter_to(ClassTime t, const written_time& written) {
    if (written.quarter_to)
        ++t.hour;
    return t;
}

// Example: 8:30 to 10:00 is cells 0 to 3 exclusive, mask 0b111, and 20:00 to 22:00 is cells 23-26.
// A start before 8:30 or an end past 22:00 throws, but only when the end is after the start.
cell_set cells_between(ClassTime start, ClassTime end) {
    const int first = cell_index(start);
    const int last = cell_index(end); // exclusive
    if (last <= first)
        return 0;
    if (first < 0 || last - 1 >= grid_cell_count)
        throw std::out_of_range("bitset::set");
    return ((cell_set{1} << last) - 1) & ~((cell_set{1} << first) - 1);
}

} // namespace

std::optional<timeslots_text_match> match_timeslots_text(std::string_view text) {
    timeslots_text_match match;
    std::size_t pos = 0;
    while (pos < text.size() && is_weekday_letter(text[pos]))
        ++pos;
    if (pos == 0)
        return std::nullopt;
    match.days = text.substr(0, pos);
    if (!scan_time(text, pos, match.times.start))
        return std::nullopt;
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
        written_time end;
        if (!scan_time(text, pos, end))
            return std::nullopt;
        match.times.end = end;
    }
    const std::string_view rest = text.substr(pos);
    // Anything after the times other than exactly "(A)" rejects the text, for example "M10x" or
    // "M10(A)x".
    if (rest == "(A)")
        match.alternate = true;
    else if (!rest.empty())
        return std::nullopt;
    return match;
}

ClassTime read_start_time(const written_time& written) {
    // Examples: "1" gives 13:00, "8" gives 20:00, "8:30" gives 8:30, "9" gives 9:00, "12" gives
    // 12:00, and "7:45" gives 20:00.
    ClassTime t{written.hour, written.half_past};
    if (written.hour <= 7)
        t.hour = written.hour + 12;
    else if (written.hour == 8 && !written.half_past)
        t.hour = 20;
    return round_quarter_to(t, written);
}

ClassTime read_end_time(const written_time& written, ClassTime start) {
    ClassTime t{written.hour, written.half_past};
    // 8:30 is the only morning start the rules allow; a class starting then
    // and ending at 9 or 10 is a morning class, not a 13-hour block.
    const bool after_morning_start = start == first_grid_time();
    // Examples: after an 8:30 or 9:00 start "10" gives 10:00. After 20:00, "10" gives 22:00 and
    // "9" gives 21:00. "10:30" gives 10:30 after any start, and hours 11 and 12 stay as written.
    switch (written.hour) {
    case 8:
        t.hour = 20;
        break;
    case 9:
        t.hour = after_morning_start ? 9 : 21;
        break;
    case 10:
        t.hour = !written.half_past && start.hour != 9 && !after_morning_start ? 22 : 10;
        break;
    default:
        if (written.hour <= 7)
            t.hour = written.hour + 12;
        break;
    }
    return round_quarter_to(t, written);
}

namespace {

// A single time means a one-hour meeting.
ClassTime end_time_of(const written_times& times) {
    const ClassTime start = read_start_time(times.start);
    // Example: "MWF10" gives 10:00 to 11:00, and "F4:30" gives 16:30 to 17:30.
    return times.end ? read_end_time(*times.end, start) : ClassTime{start.hour + 1, start.half};
}

} // namespace

timeslot::timeslot(char day_letter, const written_times& times, bool alternate, bool first_week)
    : timeslot(weekday_from_letter(day_letter), read_start_time(times.start), end_time_of(times),
               alternate, first_week) {}

// cells_ is computed in the initializer list, so a meeting off the grid throws out_of_range before
// the day is checked.
timeslot::timeslot(int day, ClassTime start, ClassTime end, bool alternate, bool first_week)
    : day_(day), start_(start), end_(end), alternate_(alternate), first_week_(first_week),
      cells_(cells_between(start, end)) {
    weekday_letter(day); // rejects a day outside 0-4
}

bool operator==(const timeslot& a, const timeslot& b) {
    // first_week is compared only for alternate meetings, so two weekly meetings are equal
    // whatever their stored flag.
    return a.day_ == b.day_ && a.start_ == b.start_ && a.end_ == b.end_ &&
           a.alternate_ == b.alternate_ && (!a.alternate_ || a.first_week_ == b.first_week_);
}

bool conflicts(const timeslot& a, const timeslot& b) {
    // An alternate meeting conflicts with a weekly one on shared cells, and two alternate ones
    // conflict only when held in the same week.
    return a.day() == b.day() && (a.cells() & b.cells()) != 0 &&
           !(a.alternate() && b.alternate() && a.first_week() != b.first_week());
}

void add_timeslots(std::vector<timeslot>& out, std::string_view text, bool first_week) {
    const auto match = match_timeslots_text(text);
    if (!match)
        throw vorel::mediator::parser_error_t("Invalid timeslots: " + vorel::mediator::quoted_input(text), "unknown",
                                              "add_timeslots");
    // Example: "MW8:30-10" reads a Monday and a Wednesday timeslot, each 8:30 to 10:00.
    std::vector<timeslot> read;
    read.reserve(match->days.size());
    try {
        for (const char letter : match->days)
            read.emplace_back(letter, match->times, match->alternate, first_week);
    } catch (const std::out_of_range&) {
        // The letters are known to be valid, so this is the grid's end.
        throw vorel::mediator::parser_error_t("Invalid timeslots: " + vorel::mediator::quoted_input(text),
                                              "The meeting runs past 22:00", "add_timeslots");
    }
    out.insert(out.end(), read.begin(), read.end());
}

} // namespace kestrix::detail
