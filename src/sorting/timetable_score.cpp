#include "timetable_score.hpp"

#include "activity/meeting_section.hpp"
#include "activity/session.hpp"
#include "generation/conflict_cache.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace kestrix::detail {

namespace {

constexpr unsigned cells_per_day = 27;
constexpr cell_set morning_mask = (cell_set{1} << 7) - 1;                              // cells 0-6, before 12:00
constexpr cell_set evening_mask = ((cell_set{1} << cells_per_day) - 1) & ~((cell_set{1} << 17) - 1); // cells 17-26

// Occupied cells of a mask. Without a population-count instruction in the
// baseline instruction set std::popcount is a library call; this is a few
// inline operations.
unsigned cells_in(cell_set mask) {
    mask = mask - ((mask >> 1) & 0x55555555u);
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
    return (mask * 0x01010101u) >> 24;
}

// The longest run of consecutive occupied cells of one day: each step
// removes the last cell of every run.
std::uint16_t longest_run_of(cell_set mask) {
    std::uint16_t length = 0;
    for (; mask != 0; ++length)
        mask &= mask << 1;
    return length;
}

// The longest run of free cells between the first and the last class of
// one day.
std::uint16_t longest_break_of(cell_set mask) {
    if ((mask & (mask - 1)) == 0) // fewer than two classes
        return 0;
    const unsigned first = static_cast<unsigned>(std::countr_zero(mask));
    const unsigned last = 31u - static_cast<unsigned>(std::countl_zero(mask));
    const cell_set between = ((cell_set{1} << last) - 1) & ~((cell_set{2} << first) - 1);
    return longest_run_of(~mask & between);
}

std::uint16_t difference(unsigned a, unsigned b) { return static_cast<std::uint16_t>(a > b ? a - b : b - a); }

} // namespace

timetable_score score_occupation(const occupation_grid& grid) {
    timetable_score score{};
    std::array<unsigned, 4> term_week_totals{}; // (term, week) groups: fall 1, fall 2, spring 1, spring 2
    std::array<unsigned, 5> weekday_totals{};
    for (unsigned j = 0; j < grid.size(); ++j) {
        const cell_set mask = grid[j];
        if (mask == 0)
            continue;
        const unsigned occupied = cells_in(mask);
        ++score[days_with_classes];
        score[morning_cells] = static_cast<std::uint16_t>(score[morning_cells] + cells_in(mask & morning_mask));
        score[evening_cells] = static_cast<std::uint16_t>(score[evening_cells] + cells_in(mask & evening_mask));
        term_week_totals[j / 5] += occupied;
        weekday_totals[j % 5] += occupied;

        // Breaks count only between two classes of this day; a run is closed
        // at the end of the day, whether or not it reaches 22:00.
        score[longest_break] = std::max(score[longest_break], longest_break_of(mask));
        score[longest_run] = std::max(score[longest_run], longest_run_of(mask));
    }
    score[week_imbalance] =
        difference(term_week_totals[0] + term_week_totals[2], term_week_totals[1] + term_week_totals[3]);
    unsigned imbalance = 0;
    for (unsigned d1 = 0; d1 < weekday_totals.size(); ++d1)
        for (unsigned d2 = d1 + 1; d2 < weekday_totals.size(); ++d2)
            imbalance += difference(weekday_totals[d1], weekday_totals[d2]);
    // At most 10 pairs of 4 * 27 cells: well within 16 bits.
    score[weekday_imbalance] = static_cast<std::uint16_t>(imbalance);
    return score;
}

timetable_scorer::timetable_scorer(const timetable_set& set) : set_(&set) {
    const auto& positions = set.cache().positions();
    positions_.reserve(positions.size());
    for (unsigned p = 0; p < positions.size(); ++p) {
        const session& s = set.session_at(p);
        position_info info;
        info.fall = s.type() != session_type::spring;
        info.spring = s.type() != session_type::fall;
        for (const auto& section : s.meetings().at(positions[p].meeting).sections())
            info.sections.push_back(&section.week_masks());
        positions_.push_back(std::move(info));
    }
}

occupation_grid timetable_scorer::occupation(std::uint64_t storage_index) const {
    occupation_grid grid{};
    for (unsigned p = 0; p < positions_.size(); ++p) {
        const auto& info = positions_[p];
        const week_mask_set& weeks = *info.sections.at(set_->section_index(storage_index, p));
        for (unsigned m = 0; m < weeks.size(); ++m) {
            if (info.fall)
                grid[m] |= weeks[m];
            if (info.spring)
                grid[10 + m] |= weeks[m];
        }
    }
    return grid;
}

} // namespace kestrix::detail
