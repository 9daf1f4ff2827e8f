#include "sorting/timetable_sort.hpp"

#include "core/sorting/generated_set.hpp"
#include "kestrix/sort_criteria.hpp"
#include "sorting/timetable_score.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using namespace kestrix::detail;
using namespace kestrix::detail::test;
namespace vm = vorel::mediator;

namespace {

ProgressIndicator quiet() { return {[](int) {}, 1000}; }

std::vector<std::string> display_order(generated_set& made) {
    std::vector<std::string> shown;
    for (std::uint64_t d = 0; d < made.set->size(); ++d)
        shown.push_back(made.first_section(d));
    return shown;
}

bool is_permutation_of_storage(const timetable_set& set) {
    std::vector<std::uint64_t> shown;
    for (std::uint64_t d = 0; d < set.size(); ++d)
        shown.push_back(set.storage_index(d));
    std::sort(shown.begin(), shown.end());
    for (std::uint64_t i = 0; i < shown.size(); ++i)
        if (shown[i] != i)
            return false;
    return true;
}

// One fall course whose only meeting has these sections; every timetable is
// one section.
generated_set one_meeting(std::vector<section_spec> sections) {
    generated_set made;
    made.add("CHM247H1", session_type::fall, std::move(sections));
    made.generate();
    return made;
}

// Sections whose (morning cells, days with classes) are:
// L0101 (0, 2), L0201 (0, 6), L0301 (4, 2), L0401 (8, 2), L0501 (8, 4).
generated_set mornings_and_days() {
    return one_meeting({{"L0101", {"M1-3"}},
                        {"L0201", {"MTW1"}},
                        {"L0301", {"M9"}},
                        {"L0401", {"M9-11"}},
                        {"L0501", {"M9", "W9"}}});
}

// A sort that stops at the given report, as the interface's Interrupt does.
ProgressIndicator stopping_at(int report, std::vector<int>& seen) {
    return {[&seen, report](int value) {
                seen.push_back(value);
                if (static_cast<int>(seen.size()) == report)
                    throw vm::gracefully_stop_exception();
            },
            1000};
}

} // namespace

TEST(TimetableSort, MoreDaysOffPutsTwoDaysBeforeFive) {
    auto made = one_meeting({{"L0101", {"MTWRF10"}}, {"L0201", {"MW10"}}});
    sort_timetables(*made.set, {more_days_off}, quiet());
    EXPECT_EQ(display_order(made), (std::vector<std::string>{"L0201", "L0101"}));
    EXPECT_EQ(made.set->criteria(), (std::vector<unsigned>{more_days_off}));
}

TEST(TimetableSort, CriteriaApplyInOrderOfPrecedence) {
    auto made = mornings_and_days();
    sort_timetables(*made.set, {less_morning_classes, more_days_off}, quiet());
    EXPECT_EQ(display_order(made), (std::vector<std::string>{"L0101", "L0201", "L0301", "L0401", "L0501"}));
    sort_timetables(*made.set, {more_days_off, less_morning_classes}, quiet());
    EXPECT_EQ(display_order(made), (std::vector<std::string>{"L0101", "L0301", "L0401", "L0501", "L0201"}));
    EXPECT_EQ(made.set->criteria(), (std::vector<unsigned>{more_days_off, less_morning_classes}));
}

TEST(TimetableSort, WeekdayBalanceAbove255SortsAsLessBalanced) {
    // L0101: Monday only, weekday balance 240. L0201: Monday, Wednesday and
    // Friday, 360, which a byte would have kept as 104.
    generated_set made;
    made.add("MAT137Y1", session_type::full_year, {{"L0101", {"M8:30-4"}}, {"L0201", {"MWF8:30-4"}}});
    made.generate();
    sort_timetables(*made.set, {more_balance_between_days}, quiet());
    EXPECT_EQ(display_order(made), (std::vector<std::string>{"L0101", "L0201"}));
    EXPECT_EQ(made.set->scores().at(made.set->storage_index(1))[weekday_imbalance], 360u);
}

TEST(TimetableSort, AnEmptyListChangesNothing) {
    auto made = mornings_and_days();
    sort_timetables(*made.set, {}, quiet());
    EXPECT_TRUE(made.set->order().empty());
    EXPECT_TRUE(made.set->scores().empty());
    EXPECT_TRUE(made.set->criteria().empty());
}

TEST(TimetableSort, AnUnknownIdFailsBeforeTheOrderIsTouched) {
    auto made = mornings_and_days();
    EXPECT_ERROR_T(sort_timetables(*made.set, {more_days_off, more_balance_between_weeks}, quiet()), vm::error_t,
                   "Invalid timetable predicate id", "unknown", "must_find");
    EXPECT_TRUE(made.set->order().empty());
    EXPECT_TRUE(made.set->scores().empty());

    sort_timetables(*made.set, {less_morning_classes}, quiet());
    const auto before = made.set->order();
    EXPECT_ERROR_T(sort_timetables(*made.set, {more_balance_between_weeks, more_days_off}, quiet()), vm::error_t,
                   "Invalid timetable predicate id", "unknown", "must_find");
    EXPECT_EQ(made.set->order(), before);
    EXPECT_TRUE(is_permutation_of_storage(*made.set));
    EXPECT_EQ(made.set->criteria(), (std::vector<unsigned>{less_morning_classes}));
}

TEST(TimetableSort, WeekBalanceIsOfferedWithAlternatingWeeks) {
    // L0101 meets in week 1 only, L0201 in both weeks.
    generated_set made;
    made.add("BIO120H1", session_type::fall,
             {{"L0101", {"M10-12(A)"}}, {"L0201", {"T10-12"}}, {"L0301", {"W10(A)"}}});
    made.generate();
    ASSERT_TRUE(made.configuration->has_alternating_weeks());
    sort_timetables(*made.set, {more_balance_between_weeks}, quiet());
    EXPECT_EQ(display_order(made), (std::vector<std::string>{"L0201", "L0301", "L0101"}));
}

TEST(TimetableSort, OnlyTheFirstSortScoresAndReportsProgress) {
    auto made = mornings_and_days();
    std::vector<int> first;
    sort_timetables(*made.set, {less_morning_classes}, {[&](int v) { first.push_back(v); }, 1000});
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_EQ(first.back(), 1000);
    EXPECT_EQ(made.set->scores().size(), 5u);

    std::vector<int> second;
    sort_timetables(*made.set, {more_days_off}, {[&](int v) { second.push_back(v); }, 1000});
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(made.set->scores().size(), 5u);
    EXPECT_EQ(display_order(made).front(), "L0101");
    EXPECT_EQ(display_order(made).back(), "L0201");
}

TEST(TimetableSort, AnInterruptedFirstSortKeepsEveryTimetableOnDisplay) {
    // 40 timetables: each scored one moves the gauge.
    generated_set made;
    made.add("CHM247H1", session_type::fall, distinct_sections('L', 40));
    auto& set = made.generate();
    ASSERT_EQ(set.size(), 40u);

    std::vector<int> seen;
    EXPECT_THROW(sort_timetables(set, {less_morning_classes}, stopping_at(10, seen)),
                 vm::gracefully_stop_exception);
    EXPECT_EQ(set.scores().size(), 10u);
    std::vector<std::uint32_t> scored(10);
    std::iota(scored.begin(), scored.end(), 0u);
    EXPECT_EQ(set.order(), scored);
    EXPECT_TRUE(set.criteria().empty());
    EXPECT_TRUE(is_permutation_of_storage(set));
    for (std::uint64_t d = 0; d < set.size(); ++d)
        EXPECT_NO_THROW(set.timetable(d)) << d;

    // Stopped again while resuming: still every timetable once.
    seen.clear();
    EXPECT_THROW(sort_timetables(set, {less_morning_classes}, stopping_at(5, seen)), vm::gracefully_stop_exception);
    EXPECT_GT(set.scores().size(), 10u);
    EXPECT_EQ(set.scores().size(), set.order().size());
    EXPECT_TRUE(is_permutation_of_storage(set));

    // The next sort scores the rest and sorts everything.
    sort_timetables(set, {less_morning_classes, more_days_off}, quiet());
    EXPECT_EQ(set.scores().size(), 40u);
    EXPECT_EQ(set.order().size(), 40u);
    EXPECT_TRUE(is_permutation_of_storage(set));
    for (std::uint64_t d = 1; d < set.size(); ++d) {
        const auto& a = set.scores()[set.storage_index(d - 1)];
        const auto& b = set.scores()[set.storage_index(d)];
        EXPECT_TRUE(a[morning_cells] < b[morning_cells] ||
                    (a[morning_cells] == b[morning_cells] && a[days_with_classes] <= b[days_with_classes]));
    }
    EXPECT_EQ(set.criteria(), (std::vector<unsigned>{less_morning_classes, more_days_off}));
}
