#pragma once
// A stored timetable read back for display: one page per term and week.

#include "kestrix/session_type.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrix::detail {

/// One timeslot of a section on a page's grid.
struct timetable_cell {
    int day = 0;         ///< 0-4, Monday-Friday
    int start_hour = 0;  ///< 24-hour clock
    bool start_half = false;
    int length = 0;      ///< half hours

    friend bool operator==(const timetable_cell&, const timetable_cell&) = default;
};

/// The section chosen at one position.
struct timetable_entry {
    std::string activity_code;
    std::string section_codes;          ///< the section's display codes
    std::string instructors;            ///< joined by "/"
    std::string instructor_short_forms; ///< each name up to its first ',', joined by "/"
    std::vector<timetable_cell> cells;  ///< the timeslots held in the page's week

    friend bool operator==(const timetable_entry&, const timetable_entry&) = default;
};

struct timetable_page {
    session_type term = session_type::fall; ///< fall or spring
    bool alternating = false;               ///< the configuration has alternating weeks
    int week = 1;                           ///< 1 or 2
    std::vector<timetable_entry> entries;   ///< in position order

    friend bool operator==(const timetable_page&, const timetable_page&) = default;
};

/// Pages in the order (fall, week 1), (fall, week 2), (spring, week 1),
/// (spring, week 2); the week-2 pages only for a configuration with
/// alternating weeks.
struct decoded_timetable {
    std::vector<timetable_page> pages;

    friend bool operator==(const decoded_timetable&, const decoded_timetable&) = default;
};

/// The caption of a page: "Fall Term" for term 0, "Spring Term" for term 1,
/// followed by ", Week " and the week number when a week is given.
std::string term_label(int term, std::optional<int> week = std::nullopt);

} // namespace kestrix::detail
