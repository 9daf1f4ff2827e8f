#pragma once
// The score record of a timetable: seven numbers computed from its weekly
// occupation grid, one per sort criterion, lower being better.
//
// The fields are 16-bit: the weekday balance of an ordinary timetable passes
// 255 (weekday totals 60, 0, 60, 0, 60 give 360), and byte-wide fields would
// wrap it around and sort the least balanced timetables as balanced ones.

#include "activity/meeting_section.hpp"
#include "generation/timetable_set.hpp"
#include "timeslot/timeslot.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace kestrix::detail {

/// The fields of a score record (timetable_score, one per storage index of a
/// timetable set).
enum score_field : unsigned {
    days_with_classes = 0,   ///< (term, week, weekday) masks with a class
    evening_cells = 1,       ///< occupied cells from 17:00 on
    morning_cells = 2,       ///< occupied cells before 12:00
    longest_break = 3,       ///< longest free stretch between two classes of one day
    longest_run = 4,         ///< longest run of occupied cells within one day
    weekday_imbalance = 5,   ///< sum of |total(d1) - total(d2)| over the ten weekday pairs
    week_imbalance = 6,      ///< |week 1 total - week 2 total| over both terms
};

/// The weekly occupation of a timetable: 20 masks of the day's 27 half-hour
/// cells, mask term * 10 + (week - 1) * 5 + weekday (term 0 fall, 1 spring;
/// week 1 or 2; weekday 0 Monday ... 4 Friday).
using occupation_grid = std::array<cell_set, 20>;

/// The score record of an occupation grid. Runs of occupied cells and breaks
/// between classes are taken within one mask: a class ending at 22:00 and a
/// class starting at 8:30 the next day are two runs.
timetable_score score_occupation(const occupation_grid& grid);

/// Scores the timetables of one set. Keeps, per position, where the week
/// masks of each section are and which terms the position's session fills,
/// so that a timetable costs one mask merge per position.
class timetable_scorer {
public:
    /// The set must outlive the scorer.
    explicit timetable_scorer(const timetable_set& set);

    /// The occupation grid of the timetable at a storage index: the week
    /// masks of the section chosen at every position, in the fall masks for
    /// a fall or full-year session and in the spring masks for a spring or
    /// full-year session.
    occupation_grid occupation(std::uint64_t storage_index) const;

    timetable_score score(std::uint64_t storage_index) const { return score_occupation(occupation(storage_index)); }

private:
    struct position_info {
        bool fall = false;
        bool spring = false;
        std::vector<const week_mask_set*> sections;
    };

    const timetable_set* set_;
    std::vector<position_info> positions_;
};

} // namespace kestrix::detail
