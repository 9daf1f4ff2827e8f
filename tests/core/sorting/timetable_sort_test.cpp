/*
 * Tests sort_timetables against a plain reference: each test builds a timetable set through
 * generated_set and sorts it by a list of criteria ids with a ProgressIndicator. It then checks
 * the display order, the score records kept by storage index, and the criteria stored on the set.
 * The helpers score every timetable with timetable_scorer and sort indices by the criteria's score
 * fields, breaking ties by storage index, so that expect_plain_sort can compare whole orders.
 * Other tests stop a sort by throwing gracefully_stop_exception from the progress callback, check
 * the scored prefix the set keeps, and then resume. A large set checks that reports arrive on the
 * caller's thread while helpers score.
 */
#include "sorting/timetable_sort.hpp"

#include "core/sorting/generated_set.hpp"
#include "kestrix/sort_criteria.hpp"
#include "sorting/timetable_score.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kestrix::detail;
using namespace kestrix::detail::test;
namespace vm = vorel::mediator;

namespace {

// Ignores every report; 1000 is the gauge's full scale, the value the tests expect a finished
// scoring pass to report last.
ProgressIndicator quiet() { return {[](int) {}, 1000}; }

// Reads the section name of each timetable by display position, 0 to size minus 1, so expected
// orders can be written as section names.
std::vector<std::string> display_order(generated_set& made) {
    std::vector<std::string> shown;
    for (std::uint64_t d = 0; d < made.set->size(); ++d)
        shown.push_back(made.first_section(d));
    return shown;
}

// Passes when the display positions map onto storage indices 0 to size minus 1 exactly once each:
// sorted {2,0,1} becomes {0,1,2} and passes, while {0,0,2} fails at position 1.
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
    // The callback records every value and throws at the report-th one, so stopping_at(1, seen)
    // stops at the first report; seen is captured by reference and must outlive the sort.
    return {[&seen, report](int value) {
                seen.push_back(value);
                if (static_cast<int>(seen.size()) == report)
                    throw vm::gracefully_stop_exception();
            },
            1000};
}

// The records of every timetable by the plain scorer, and the order a
// comparison sort gives them: by the criteria's fields in precedence, ties in
// storage order.
std::vector<timetable_score> plain_records(const timetable_set& set) {
    // Scores storage indices in turn, so records[t] is the record of storage index t, the same
    // layout set.scores() is expected to have.
    const timetable_scorer scorer(set);
    std::vector<timetable_score> records;
    for (std::uint64_t t = 0; t < set.size(); ++t)
        records.push_back(scorer.score(t));
    return records;
}

std::vector<std::uint32_t> plain_order(const timetable_set& set, const std::vector<timetable_score>& records,
                                       const std::vector<unsigned>& criteria) {
    // The score fields for the criteria, in precedence order; whether the configuration has
    // alternating weeks is passed along with them.
    const auto fields = score_fields_of(criteria, set.configuration().has_alternating_weeks());
    std::vector<std::uint32_t> order(records.size());
    std::iota(order.begin(), order.end(), 0u);
    // The first field that differs decides, with lower values first; a full tie falls back to
    // storage index, so the expected order is unique, e.g. two records of (0 mornings, 2 days)
    // keep storage order.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (const unsigned f : fields)
            if (records[a][f] != records[b][f])
                return records[a][f] < records[b][f];
        return a < b;
    });
    return order;
}

// The set's records and order agree with the plain ones.
void expect_plain_sort(const timetable_set& set, const std::vector<timetable_score>& records,
                       const std::vector<unsigned>& criteria) {
    // Scoring is checked record by record before ordering, so a mismatch is reported by storage
    // index rather than as a wrong order.
    ASSERT_EQ(set.scores().size(), records.size());
    for (std::size_t t = 0; t < records.size(); ++t)
        ASSERT_EQ(set.scores()[t], records[t]) << "storage index " << t;
    const auto expected = plain_order(set, records, criteria);
    // Whole-order equality, so the order of tied timetables is checked too.
    ASSERT_TRUE(std::equal(set.order().begin(), set.order().end(), expected.begin(), expected.end()));
    EXPECT_EQ(set.criteria(), criteria);
}

// Some of the criteria the set offers, in random order.
std::vector<unsigned> random_criteria(const timetable_set& set, std::mt19937& random) {
    // Collects every id offered for this configuration, shuffles them and keeps 1 to all of them:
    // with 6 ids and random() % 6 == 2, the first 3 shuffled ids stay.
    std::vector<unsigned> ids;
    for (const auto& [id, name] : sort_criteria_table(set.configuration().has_alternating_weeks()))
        ids.push_back(id);
    std::shuffle(ids.begin(), ids.end(), random);
    ids.resize(1 + random() % ids.size());
    return ids;
}

} // namespace

TEST(TimetableSort, MoreDaysOffPutsTwoDaysBeforeFive) {
    // MTWRF10 has classes on five days and MW10 on two, so more_days_off shows L0201 first.
    auto made = one_meeting({{"L0101", {"MTWRF10"}}, {"L0201", {"MW10"}}});
    sort_timetables(*made.set, {more_days_off}, quiet());
    EXPECT_EQ(display_order(made), (std::vector<std::string>{"L0201", "L0101"}));
    EXPECT_EQ(made.set->criteria(), (std::vector<unsigned>{more_days_off}));
}

TEST(TimetableSort, CriteriaApplyInOrderOfPrecedence) {
    auto made = mornings_and_days();
    // By mornings then days, the cells 0, 0, 4, 8, 8 order the sections, and the day counts 2 and
    // 6 break the L0101/L0201 tie, as 2 and 4 do for L0401/L0501. By days then mornings, L0101,
    // L0301 and L0401 all have 2 days and go by mornings 0, 4, 8, then L0501 (4 days), then L0201
    // (6 days).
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
    // The second displayed timetable's record, found through storage_index, keeps the full 360.
    EXPECT_EQ(made.set->scores().at(made.set->storage_index(1))[weekday_imbalance], 360u);
}

TEST(TimetableSort, AnEmptyListChangesNothing) {
    auto made = mornings_and_days();
    // An empty list scores and orders nothing and stores no criteria.
    sort_timetables(*made.set, {}, quiet());
    EXPECT_TRUE(made.set->order().empty());
    EXPECT_TRUE(made.set->scores().empty());
    EXPECT_TRUE(made.set->criteria().empty());
}

TEST(TimetableSort, AnUnknownIdFailsBeforeTheOrderIsTouched) {
    auto made = mornings_and_days();
    // These sections have no alternating weeks, and the week-balance id is rejected for this set
    // before any timetable is scored, so scores stay empty too.
    EXPECT_ERROR_T(sort_timetables(*made.set, {more_days_off, more_balance_between_weeks}, quiet()), vm::error_t,
                   "Invalid timetable predicate id", "unknown", "must_find");
    EXPECT_TRUE(made.set->order().empty());
    EXPECT_TRUE(made.set->scores().empty());

    sort_timetables(*made.set, {less_morning_classes}, quiet());
    const auto before = made.set->order();
    // After a sort that succeeded, an invalid id in either position leaves the previous order and
    // criteria as they were.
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
    // L0201 meets in both weeks and ranks first, then L0301 with one hour in week 1 only, then
    // L0101 with two.
    EXPECT_EQ(display_order(made), (std::vector<std::string>{"L0201", "L0301", "L0101"}));
}

TEST(TimetableSort, OnlyTheFirstSortScoresAndReportsProgress) {
    auto made = mornings_and_days();
    std::vector<int> first;
    // The first sort scores all five timetables and reports rising values that end at the full
    // 1000.
    sort_timetables(*made.set, {less_morning_classes}, {[&](int v) { first.push_back(v); }, 1000});
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_EQ(first.back(), 1000);
    EXPECT_EQ(made.set->scores().size(), 5u);

    std::vector<int> second;
    // The records from the first sort are reused, so nothing is reported; L0101 has 2 days and
    // L0201 has 6, so they end up first and last.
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
    // Stopped at the tenth report, the set keeps the ten records scored so far, shows them in
    // storage order 0 to 9, and stores no criteria because no sort finished.
    EXPECT_EQ(set.scores().size(), 10u);
    timetable_order scored(10);
    std::iota(scored.begin(), scored.end(), 0u);
    EXPECT_EQ(set.order(), scored);
    EXPECT_TRUE(set.criteria().empty());
    EXPECT_TRUE(is_permutation_of_storage(set));
    for (std::uint64_t d = 0; d < set.size(); ++d)
        EXPECT_NO_THROW(set.timetable(d)) << d;

    // Stopped again while resuming: still every timetable once.
    seen.clear();
    // The resumed sort keeps the earlier records and adds more before the next stop, and the order
    // grows with the scores.
    EXPECT_THROW(sort_timetables(set, {less_morning_classes}, stopping_at(5, seen)), vm::gracefully_stop_exception);
    EXPECT_GT(set.scores().size(), 10u);
    EXPECT_EQ(set.scores().size(), set.order().size());
    EXPECT_TRUE(is_permutation_of_storage(set));

    // The next sort scores the rest and sorts everything.
    sort_timetables(set, {less_morning_classes, more_days_off}, quiet());
    // A sort that finishes has scored all 40 timetables, whatever was scored before.
    EXPECT_EQ(set.scores().size(), 40u);
    EXPECT_EQ(set.order().size(), 40u);
    EXPECT_TRUE(is_permutation_of_storage(set));
    // Each adjacent pair is checked in display order: fewer morning cells first, then fewer or
    // equal days with classes.
    for (std::uint64_t d = 1; d < set.size(); ++d) {
        const auto& a = set.scores()[set.storage_index(d - 1)];
        const auto& b = set.scores()[set.storage_index(d)];
        EXPECT_TRUE(a[morning_cells] < b[morning_cells] ||
                    (a[morning_cells] == b[morning_cells] && a[days_with_classes] <= b[days_with_classes]));
    }
    EXPECT_EQ(set.criteria(), (std::vector<unsigned>{less_morning_classes, more_days_off}));
}

TEST(TimetableSort, EqualScoresKeepStorageOrderWhateverCameBefore) {
    // L0101 and L0301 both have no morning class and two days; L0201 and
    // L0401 both have one morning cell and one day.
    auto made = one_meeting({{"L0101", {"MW1"}}, {"L0201", {"M11:30"}}, {"L0301", {"TR2"}}, {"L0401", {"F11:30"}}});
    // The generator's storage order is read back rather than assumed, and the expected displays
    // are built from it.
    const std::vector<std::string> storage_order{made.first_section(0), made.first_section(1),
                                                 made.first_section(2), made.first_section(3)};
    const auto before = [&](const std::string& a, const std::string& b) {
        return std::find(storage_order.begin(), storage_order.end(), a) <
               std::find(storage_order.begin(), storage_order.end(), b);
    };
    const auto in_storage_order = [&](std::string a, std::string b) {
        // Puts the two section names in the order their timetables are stored, for the tied pairs.
        return before(a, b) ? std::vector<std::string>{a, b} : std::vector<std::string>{b, a};
    };
    // The expected display under less_morning_classes is the zero-morning pair, then the
    // one-morning pair, each pair in storage order.
    const auto mornings_then = [&] {
        auto shown = in_storage_order("L0101", "L0301");
        const auto rest = in_storage_order("L0201", "L0401");
        shown.insert(shown.end(), rest.begin(), rest.end());
        return shown;
    }();

    sort_timetables(*made.set, {less_morning_classes}, quiet());
    EXPECT_EQ(display_order(made), mornings_then);
    // A sort that separates the tied pairs, then the first criteria again:
    // the ties come back in storage order, not in the order left behind.
    sort_timetables(*made.set, {more_days_off, less_evening_classes}, quiet());
    sort_timetables(*made.set, {less_morning_classes}, quiet());
    EXPECT_EQ(display_order(made), mornings_then);
    // All four are expected to tie on evening classes, so the display equals storage order.
    sort_timetables(*made.set, {less_evening_classes}, quiet());
    EXPECT_EQ(display_order(made), storage_order);
}

TEST(TimetableSort, MatchesAComparisonSortOfTheScoreRecords) {
    constexpr auto F = session_type::fall;
    constexpr auto S = session_type::spring;
    constexpr auto Y = session_type::full_year;
    // A shape given to add_random_courses: the session type of each course, the number of sections
    // per course, and whether alternating weeks are used.
    struct load {
        const char* name;
        std::vector<session_type> types;
        unsigned sections;
        bool alternate;
    };
    // Fall and spring courses only are scored term by term, the others day
    // by day. From a few to about 120000 timetables.
    const std::vector<load> loads{
        {"fall and spring", {F, S, F, S, F}, 5, false},
        {"fall and spring, alternate weeks", {F, S, S, F, F, S}, 4, true},
        {"full year among them", {Y, F, S, F}, 6, true},
        {"fall only", {F, F, F, F}, 7, false},
        {"spring only, alternate weeks", {S, S, S}, 8, true},
        {"one course", {Y}, 8, true},
    };
    // 4 seeds times 6 shapes give 24 sets; each is scored plainly once, and those records serve
    // every sort of that set.
    for (unsigned seed = 1; seed <= 4; ++seed)
        for (const auto& shape : loads) {
            SCOPED_TRACE(std::string(shape.name) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            generated_set made;
            add_random_courses(made, random, shape.types, shape.sections, shape.alternate);
            auto& set = made.generate();
            const auto records = plain_records(set);
            // Three sorts run in succession, so each one starts from the order the last one left
            // behind.
            for (int round = 0; round < 3; ++round) {
                const auto criteria = random_criteria(set, random);
                sort_timetables(set, criteria, quiet());
                expect_plain_sort(set, records, criteria);
            }
            // Every criterion: more keys than one counting pass takes.
            std::vector<unsigned> every;
            for (const auto& [id, name] : sort_criteria_table(set.configuration().has_alternating_weeks()))
                every.push_back(id);
            // Reversed so that the precedence differs from the table's order.
            std::reverse(every.begin(), every.end());
            sort_timetables(set, every, quiet());
            expect_plain_sort(set, records, every);
            // Limits so small that few keys are counted and groups of equal
            // keys are split before they are gathered, as on huge sets.
            for (const auto& criteria : {random_criteria(set, random), every}) {
                sort_timetables(set, criteria, quiet(), sort_limits{4, 8});
                expect_plain_sort(set, records, criteria);
            }
        }
}

// Term by term, the choices of a term may lie in both words of a wide
// packed timetable. Each term: a course that takes Monday to Thursday from
// 8:30 to 20:00, and six courses of 129 sections (8 bits each), all but two
// of them on those days.
TEST(TimetableSort, ATermByTermSetWiderThanOneWordMatchesAComparisonSort) {
    generated_set made;
    for (const auto type : {session_type::fall, session_type::spring}) {
        const std::string term = type == session_type::fall ? "F" : "S";
        made.add("BLK" + term + "00H1", type, {{"L0101", {"MTWR8:30-8"}}});
        for (unsigned course = 0; course < 6; ++course) {
            std::vector<section_spec> sections;
            for (unsigned i = 0; i < 129; ++i) {
                // The first two sections of each course meet on Friday at the distinct offset 4 *
                // course + 2 * i. The rest cycle Monday to Thursday by i % 4, start at i / 8 % 20
                // and last 2 or 3 by i / 4 % 2: i = 5 gives Tuesday from written_time(0) to
                // written_time(3).
                const std::string when = i < 2 ? "F" + test::written_time(4 * course + 2 * i)
                                               : std::string(1, "MTWR"[i % 4]) + test::written_time(i / 8 % 20) + "-" +
                                                     test::written_time(i / 8 % 20 + 2 + i / 4 % 2);
                sections.push_back({"L" + std::to_string(1001 + i), {when}});
            }
            made.add("WID" + term + std::to_string(10 + course) + "H1", type, std::move(sections));
        }
    }
    auto& set = made.generate();
    // The last range of the sequence ends past bit 64, so a packed timetable spans more than one
    // word.
    ASSERT_GT(set.configuration().sequence().ranges().back().second, 64u);
    // Only the two Friday sections of each course fit beside the block course, so each term gives
    // 2^6 = 64 choices and the two terms 64 * 64 = 4096.
    ASSERT_EQ(set.size(), 4096u);
    const auto records = plain_records(set);
    std::vector<unsigned> every;
    for (const auto& [id, name] : sort_criteria_table(set.configuration().has_alternating_weeks()))
        every.push_back(id);
    sort_timetables(set, every, quiet());
    expect_plain_sort(set, records, every);
}

TEST(TimetableSort, AStoppedSortResumesToTheSameOrder) {
    constexpr auto F = session_type::fall;
    constexpr auto S = session_type::spring;
    constexpr auto Y = session_type::full_year;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        generated_set made;
        // Even seeds use fall and spring courses only, odd seeds include a full-year course; all
        // use alternating weeks.
        add_random_courses(made, random, seed % 2 == 0 ? std::vector{F, S, F, S} : std::vector{Y, F, F}, 6, true);
        auto& set = made.generate();
        ASSERT_GT(set.size(), 20u);
        const auto records = plain_records(set);
        // Stopped twice, at random reports, then finished with other criteria.
        for (int stop = 0; stop < 2; ++stop) {
            std::vector<int> seen;
            // kept is the record count before this stop; each stop must add records without
            // scoring the whole set.
            const auto kept = set.scores().size();
            EXPECT_THROW(sort_timetables(set, {less_long_breaks}, stopping_at(1 + random() % 5, seen)),
                         vm::gracefully_stop_exception);
            ASSERT_GT(set.scores().size(), kept);
            ASSERT_LT(set.scores().size(), set.size());
            // The kept prefix matches the plain records by storage index, so scores from a stopped
            // sort are exact.
            for (std::size_t t = 0; t < set.scores().size(); ++t)
                ASSERT_EQ(set.scores()[t], records[t]);
            std::vector<std::uint32_t> scored(set.scores().size());
            std::iota(scored.begin(), scored.end(), 0u);
            // While no sort has finished, the display order is the identity over the scored
            // prefix.
            EXPECT_TRUE(std::equal(set.order().begin(), set.order().end(), scored.begin(), scored.end()));
            EXPECT_TRUE(set.criteria().empty());
            EXPECT_TRUE(is_permutation_of_storage(set));
        }
        // A finished sort after two stops must equal the plain order.
        const auto criteria = random_criteria(set, random);
        sort_timetables(set, criteria, quiet());
        expect_plain_sort(set, records, criteria);
    }
}

TEST(TimetableSort, ALargeSetIsScoredOnTwoThreadsAndReportsOnTheCallersThread) {
    generated_set made;
    // A set of over 200000 timetables, enough for the scoring to be shared with helper threads.
    auto& set = generate_shared_work_set(made);
    ASSERT_GT(set.size(), 200000u);
    const auto records = plain_records(set);

    // A stop at the first report: no report follows it, what was reported
    // done is kept, and the records kept are those of a prefix of storage.
    const auto caller = std::this_thread::get_id();
    std::vector<int> values;
    std::set<std::thread::id> threads;
    // Stops at the first report and records its value and the thread it ran on.
    const ProgressIndicator stopping{[&](int value) {
                                         values.push_back(value);
                                         threads.insert(std::this_thread::get_id());
                                         throw vm::gracefully_stop_exception();
                                     },
                                     1000};
    EXPECT_THROW(sort_timetables(set, {more_days_off}, stopping), vm::gracefully_stop_exception);
    ASSERT_EQ(values.size(), 1u);
    // Only the caller's thread reports, even while helpers score.
    EXPECT_EQ(threads, std::set<std::thread::id>{caller});
    // The records kept must cover at least values[0] * size / 500 timetables: a first report of 3
    // on 300000 timetables needs at least 1800 records.
    EXPECT_GE(static_cast<double>(set.scores().size()), values[0] * static_cast<double>(set.size()) / 500);
    for (std::size_t t = 0; t < set.scores().size(); ++t)
        ASSERT_EQ(set.scores()[t], records[t]);
    ASSERT_EQ(set.order().size(), set.scores().size());
    for (std::size_t d = 0; d < set.order().size(); ++d)
        ASSERT_EQ(set.order()[d], d);
    EXPECT_TRUE(set.criteria().empty());

    values.clear();
    threads.clear();
    const ProgressIndicator watching{[&](int value) {
                                         values.push_back(value);
                                         threads.insert(std::this_thread::get_id());
                                     },
                                     1000};
    // The helpers may have scored everything before the first report came;
    // a sort with nothing left to score reports nothing.
    const bool left_to_score = set.scores().size() < set.size();
    sort_timetables(set, {more_balance_between_weeks, less_morning_classes}, watching);
    if (left_to_score) {
        EXPECT_EQ(threads, std::set<std::thread::id>{caller});
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), 1000);
    } else {
        EXPECT_TRUE(values.empty());
    }
    expect_plain_sort(set, records, {more_balance_between_weeks, less_morning_classes});
    // A sort by other criteria reuses the same records and must still match the plain order.
    sort_timetables(set, {less_long_stretches, more_balance_between_days, less_evening_classes}, quiet());
    expect_plain_sort(set, records, {less_long_stretches, more_balance_between_days, less_evening_classes});
}
