#pragma once
// One meeting section: an alternative a timetable can pick for one meeting of
// a session (L0101, T0203). Sections of the same meeting with identical times
// are merged into one, whose codes are joined by "/" (L0101/L0201).

#include "activity/meeting_type.hpp"
#include "timeslot/timeslot.hpp"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

/// Cells used per day and week: masks 0-4 are Monday-Friday of week 1, masks
/// 5-9 the same days of week 2. Bit i is cell i of the day grid.
using week_mask_set = std::array<std::uint32_t, 10>;

class meeting_section {
public:
    /// A section with one code, its display form, and nothing else yet.
    meeting_section(std::string code, std::string display_code);

    /// The section code, or several joined by "/" after merging.
    const std::string& codes() const { return codes_; }
    /// The faculty's display form of the codes, joined by "/" the same way.
    const std::string& display_codes() const { return display_codes_; }
    /// Sorted; never holds a "TBA" or "STAFF" entry.
    const std::set<std::string>& instructors() const { return instructors_; }
    /// The distinct timeslots texts, sorted, joined by single spaces.
    const std::string& timeslots_text() const { return timeslots_text_; }
    const std::vector<timeslot>& timeslots() const { return timeslots_; }
    const week_mask_set& week_masks() const { return week_masks_; }

    /// The meeting type of the (first) code's letter: error_t "Invalid meeting
    /// type" (source "must_find") for a letter other than L, T, P.
    meeting_type type() const;

    /// Adds an instructor name unless, once trimmed, it is empty, contains
    /// "TBA" or equals "STAFF" in any letter case.
    void offer_instructor(std::string_view name);

    /// Reads the sorted, distinct timeslots texts with the section's week flag,
    /// sets the timeslots text and the week masks. Throws the parser_error_t of
    /// add_timeslots for a bad text, and parser_error_t "A meeting section must
    /// contain at least one timeslot!" (source "operator>>") when there are no
    /// timeslots.
    void set_timeslots(const std::set<std::string, std::less<>>& texts, bool first_week);

    /// Takes another section with the same times into this one: its codes and
    /// display codes are appended after "/", its instructors added. Timeslots
    /// and their text stay as they are.
    void merge(const meeting_section& other);

    /// Same number of timeslots, equal one by one (two sections without
    /// timeslots count as having the same times).
    bool same_times(const meeting_section& other) const;

private:
    std::string codes_;
    std::string display_codes_;
    std::set<std::string> instructors_;
    std::string timeslots_text_;
    std::vector<timeslot> timeslots_;
    week_mask_set week_masks_{};
};

/// Some timeslot of a conflicts with some timeslot of b.
bool conflicts(const meeting_section& a, const meeting_section& b);

} // namespace kestrix::detail
