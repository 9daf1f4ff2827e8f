#pragma once
// One weekly meeting on one day, read from the short text form of the
// inventory files: day letters, a time or a range of times, and "(A)" for a
// meeting held every second week (MWF10, T2-4, R6:30-9(A)).
//
// Times are written on a 12-hour clock without am/pm; reading turns them into
// 24-hour times by the rules of read_start_time / read_end_time below.

#include "timeslot/class_time.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrix::detail {

/// A set of half-hour cells of one day: bit i is cell i (0-26).
using cell_set = std::uint32_t;

/// One time as written in a timeslots text: the hour (0-12) and which of the
/// minute suffixes ":15", ":30", ":45" followed it (":00" and no suffix set
/// none of them).
struct written_time {
    int hour = 0;
    bool quarter_past = false;
    bool half_past = false;
    bool quarter_to = false;
};

/// The times of a timeslots text: a start and, for a range, an end.
struct written_times {
    written_time start;
    std::optional<written_time> end;
};

/// A timeslots text taken apart: day letters as written, the times, "(A)".
struct timeslots_text_match {
    std::string_view days;
    written_times times;
    bool alternate = false;
};

/// Matches the whole text against: one or more of "MTWRF", a time, optionally
/// '-' and a second time, optionally "(A)". A time is an hour (one digit, or
/// '1' followed by '0', '1' or '2') and optionally one of ":00", ":15",
/// ":30", ":45". Returns nothing when the text does not match. The returned
/// day letters view into text.
std::optional<timeslots_text_match> match_timeslots_text(std::string_view text);

/// The 24-hour start time of a written time. Hours 1-7 (and 0) are afternoon
/// and evening hours, 8 is 20:00 unless written 8:30, 9 and 10-12 are morning
/// hours; ":15" rounds down, ":45" rounds up to the next hour.
ClassTime read_start_time(const written_time& written);

/// The 24-hour end time of a range that starts at the (already read) start
/// time. Like a start, except that 8 and 9 are always evening hours, and 10 is
/// 22:00 unless written 10:30 or the range starts at 9. After an 8:30 start,
/// end hours 9 and 10 are morning hours (8:30-10 is 8:30-10:00).
ClassTime read_end_time(const written_time& written, ClassTime start);

class timeslot {
public:
    /// A meeting on the day of day_letter at the given times; without an end
    /// time it lasts one hour. Throws std::out_of_range("bimap<>: invalid
    /// key") for a letter outside "MTWRF" and std::out_of_range("bitset::set")
    /// for a meeting that leaves the grid (ends after 22:00).
    timeslot(char day_letter, const written_times& times, bool alternate, bool first_week);

    /// A meeting from start to end (exclusive) on day 0-4. Throws as above.
    timeslot(int day, ClassTime start, ClassTime end, bool alternate, bool first_week);

    int day() const { return day_; }
    ClassTime start() const { return start_; }
    ClassTime end() const { return end_; }
    /// Held every second week only.
    bool alternate() const { return alternate_; }
    /// For an alternate meeting: held in week 1 (true) or week 2 (false).
    /// Stored for every timeslot, meaningful only when alternate() is set.
    bool first_week() const { return first_week_; }
    /// The cells from start (inclusive) to end (exclusive); empty when the
    /// end is not after the start.
    cell_set cells() const { return cells_; }

    /// Same day, start, end and alternate flag, and for alternate meetings the
    /// same week. The cells are derived and not compared.
    friend bool operator==(const timeslot& a, const timeslot& b);

private:
    int day_;
    ClassTime start_;
    ClassTime end_;
    bool alternate_;
    bool first_week_;
    cell_set cells_;
};

/// Two meetings overlap: same day, a shared cell, and not two alternate
/// meetings held in different weeks. This is the one overlap test of the
/// program.
bool conflicts(const timeslot& a, const timeslot& b);

/// Reads one timeslots text and appends one timeslot per day letter, in the
/// order written, each with the given first-week flag. Throws parser_error_t
/// (source "add_timeslots", message "Invalid timeslots: " + text) when the
/// text does not match, or when the meeting runs past 22:00 (then with a
/// reason saying so). Nothing is appended on failure.
void add_timeslots(std::vector<timeslot>& out, std::string_view text, bool first_week);

} // namespace kestrix::detail
