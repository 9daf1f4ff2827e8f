#pragma once
// The score record of a timetable: seven numbers computed from its weekly
// occupation grid, one per sort criterion, lower being better.
//
// The weekday balance of an ordinary timetable passes 255 (weekday totals
// 60, 0, 60, 0, 60 give 360): records keep it and the week balance in wider
// fields (generation/score_list.hpp), since byte-wide fields would wrap them
// around and sort the least balanced timetables as balanced ones.

#include "activity/meeting_section.hpp"
#include "generation/timetable_set.hpp"
#include "timeslot/timeslot.hpp"

#include <array>
#include <cstdint>
#include <memory>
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

/// Scores consecutive timetables of one set into packed records (one stream
/// per thread), with the same records as timetable_scorer.
///
/// A timetable's record depends on its grid only through five summaries, one
/// per weekday, of that day's four masks (fall and spring, weeks 1 and 2):
/// classes, morning and evening cells, the longest break and run, the cells
/// of each week. Neighbouring timetables in storage mostly share their
/// choices up to the last positions, so the stream keeps the day masks and
/// summaries after every prefix of positions and redoes only the positions
/// from the first one that changed; the last position's section touches a
/// few days, whose summaries come from a table of recent day contents.
class score_stream {
public:
    /// The set must outlive the stream.
    explicit score_stream(const timetable_set& set);
    ~score_stream();
    score_stream(score_stream&&) noexcept;
    score_stream& operator=(score_stream&&) noexcept;

    /// Writes the packed records of storage indices [from, to) to
    /// out[0 ... to - from) and widens the bounds to take them in.
    void score(std::uint64_t from, std::uint64_t to, std::uint64_t* out);

    /// The lowest and highest value of every field scored so far (all 0
    /// before the first record).
    timetable_score low() const;
    timetable_score high() const;

private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace kestrix::detail
