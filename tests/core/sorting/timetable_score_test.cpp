#include "sorting/timetable_score.hpp"

#include "core/sorting/generated_set.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace kestrix::detail;
using namespace kestrix::detail::test;

namespace {

// Cells first ... last of one day.
cell_set cells(unsigned first, unsigned last) {
    cell_set mask = 0;
    for (unsigned c = first; c <= last; ++c)
        mask |= cell_set{1} << c;
    return mask;
}

timetable_score score_of_only_timetable(generated_set& made) {
    const auto& set = made.generate();
    EXPECT_EQ(set.size(), 1u);
    return timetable_scorer(set).score(0);
}

} // namespace

TEST(TimetableScore, TwoMondayClassesOfAFallCourseGiveEveryField) {
    // Monday 10:00-12:00 (cells 3-6) and 13:00-14:00 (cells 9-10), every week
    // of the fall term: masks 0 and 5.
    occupation_grid grid{};
    grid[0] = grid[5] = cells(3, 6) | cells(9, 10);
    EXPECT_EQ(score_occupation(grid), (timetable_score{2, 0, 8, 2, 4, 48, 0}));

    generated_set made;
    made.add("CHM247H1", session_type::fall, {{"L0101", {"M10-12", "M1"}}});
    const auto& set = made.generate();
    EXPECT_EQ(timetable_scorer(set).occupation(0), grid);
    EXPECT_EQ(timetable_scorer(set).score(0), (timetable_score{2, 0, 8, 2, 4, 48, 0}));
}

TEST(TimetableScore, ARunEndsAtTheEndOfItsDay) {
    // Monday 21:00-22:00 and Tuesday 8:30-10:00 are runs of 2 and 3 cells,
    // not one run of 5.
    occupation_grid grid{};
    grid[0] = cells(25, 26);
    grid[1] = cells(0, 2);
    EXPECT_EQ(score_occupation(grid)[longest_run], 3u);
    EXPECT_EQ(score_occupation(grid)[longest_break], 0u);

    // Monday 20:00-22:00 and Tuesday 8:30-10:00 of a real timetable.
    generated_set made;
    made.add("CHM247H1", session_type::fall, {{"L0101", {"M8-10", "T8:30-10"}}});
    const auto score = score_of_only_timetable(made);
    EXPECT_EQ(score[longest_run], 4u);
    EXPECT_EQ(score[evening_cells], 8u);
    EXPECT_EQ(score[morning_cells], 6u);
}

TEST(TimetableScore, ARunReachingTenOnTheLastDayCounts) {
    occupation_grid grid{};
    grid[19] = cells(20, 26); // Friday of the spring term, week 2, until 22:00
    EXPECT_EQ(score_occupation(grid)[longest_run], 7u);
}

TEST(TimetableScore, BreaksAreMeasuredBetweenClassesOfOneDayOnly) {
    occupation_grid grid{};
    grid[0] = cells(0, 0) | cells(10, 10); // a break of 9 cells
    grid[1] = cells(26, 26);               // free morning on Tuesday is no break
    grid[2] = cells(2, 3) | cells(5, 6);   // a break of 1
    const auto score = score_occupation(grid);
    EXPECT_EQ(score[longest_break], 9u);
    EXPECT_EQ(score[longest_run], 2u);
    EXPECT_EQ(score[days_with_classes], 3u);
}

TEST(TimetableScore, WeekdayBalanceAbove255IsKept) {
    // A full-year course Monday, Wednesday and Friday 8:30-16:00: 15 cells in
    // each of the four (term, week) masks of those days, weekday totals
    // (60, 0, 60, 0, 60), six unequal pairs of 60.
    generated_set made;
    made.add("MAT137Y1", session_type::full_year, {{"L0101", {"MWF8:30-4"}}});
    const auto score = score_of_only_timetable(made);
    EXPECT_EQ(score[weekday_imbalance], 360u);
    EXPECT_EQ(score[days_with_classes], 12u);
    EXPECT_EQ(score[week_imbalance], 0u);
    EXPECT_EQ(score[longest_run], 15u);
}

TEST(TimetableScore, TermsAndAlternateWeeksFillTheirOwnMasks) {
    generated_set made;
    made.add("CHM247H1", session_type::spring, {{"L0101", {"M10"}}});
    made.add("BIO120H1", session_type::fall, {{"P0101", {"T2-4(A)"}, {}, false}});
    const auto& set = made.generate();
    const auto grid = timetable_scorer(set).occupation(0);
    occupation_grid expected{};
    expected[10] = expected[15] = cells(3, 4); // spring, both weeks, Monday 10:00-11:00
    expected[6] = cells(11, 14);               // fall, week 2 only, Tuesday 14:00-16:00
    EXPECT_EQ(grid, expected);
    const auto score = score_occupation(grid);
    EXPECT_EQ(score[week_imbalance], 4u); // week 1: 2 cells, week 2: 2 + 4 cells
    EXPECT_EQ(score[days_with_classes], 3u);
}

namespace {

// Breaks and runs by walking every cell of every day: the longest break
// between two classes of one day and the longest run, closed at the end of
// each day.
std::pair<unsigned, unsigned> walk_cells(const occupation_grid& grid) {
    unsigned longest_gap = 0;
    unsigned longest = 0;
    for (const cell_set mask : grid) {
        bool seen = false;
        unsigned gap = 0;
        unsigned run = 0;
        for (unsigned cell = 0; cell < 27; ++cell) {
            if ((mask >> cell) & 1u) {
                if (seen)
                    longest_gap = std::max(longest_gap, gap);
                ++run;
                gap = 0;
                seen = true;
            } else {
                longest = std::max(longest, run);
                ++gap;
                run = 0;
            }
        }
        longest = std::max(longest, run);
    }
    return {longest_gap, longest};
}

} // namespace

TEST(TimetableScore, BreaksAndRunsMatchACellByCellWalk) {
    std::mt19937 random(2024);
    for (int round = 0; round < 20000; ++round) {
        occupation_grid grid{};
        for (auto& mask : grid) {
            // Sparse, dense and empty days.
            const unsigned density = random() % 4;
            for (unsigned cell = 0; cell < 27; ++cell)
                if (density != 0 && random() % 4 < density)
                    mask |= cell_set{1} << cell;
        }
        const auto [gap, run] = walk_cells(grid);
        const auto score = score_occupation(grid);
        ASSERT_EQ(score[longest_break], gap) << round;
        ASSERT_EQ(score[longest_run], run) << round;
    }
}
