/*
 * End-to-end tests of timetable generation over configurations built from in-memory courses. They
 * cover storage order after compaction, which terms can conflict, the listed conflicts,
 * alternate-week pages, the mapping from display order to storage, statistics reports,
 * per-configuration limits, the shared storage budget and a graceful stop. A last test compares
 * random course loads against brute force. configurations owns locked activity_configuration
 * objects, generate runs generate_timetable_sets with silent progress, and stored reads back each
 * timetable's section indices.
 */
#include "generation/timetable_generation.hpp"

#include "activity/activity.hpp"
#include "activity/session.hpp"
#include "generation/activity_configuration.hpp"
#include "generation/generation_stats_tracker.hpp"

#include "course_builder.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kestrix::detail {

// Readable failure messages for the decoded timetables and statistics.
void PrintTo(const timetable_entry& e, std::ostream* out) {
    *out << e.activity_code << " " << e.section_codes << " [" << e.instructors << "|" << e.instructor_short_forms << "]";
    for (const auto& c : e.cells)
        *out << " " << c.day << "@" << c.start_hour << (c.start_half ? ":30" : "") << "+" << c.length;
}

void PrintTo(const decoded_timetable& d, std::ostream* out) {
    for (const auto& page : d.pages) {
        *out << "\n  page " << static_cast<int>(page.term) << " week " << page.week << (page.alternating ? " alt" : "");
        for (const auto& e : page.entries) {
            *out << "\n    ";
            PrintTo(e, out);
        }
    }
}

void PrintTo(const GenerationStatistics& s, std::ostream* out) {
    *out << s.timetables << "/" << s.elapsed << "s/" << s.speed << (s.storage_budget_reached ? "/full" : "");
}

namespace {

namespace vm = vorel::mediator;
using test::course_set;
using test::distinct_sections;
using test::section_spec;

constexpr auto F = session_type::fall;
constexpr auto S = session_type::spring;
constexpr auto Y = session_type::full_year;

// Owns the configurations of a test; they must outlive the sets.
struct configurations {
    std::vector<std::unique_ptr<activity_configuration>> owned;

    const activity_configuration* add(std::vector<const session*> sessions) {
        auto made = std::make_unique<activity_configuration>();
        for (const auto* s : sessions)
            made->add_session(s);
        // Each configuration is locked before use, and locking can reorder its positions, as the
        // later tests show.
        made->lock();
        owned.push_back(std::move(made));
        return owned.back().get();
    }
    std::vector<const activity_configuration*> all() const {
        std::vector<const activity_configuration*> out;
        for (const auto& c : owned)
            out.push_back(c.get());
        return out;
    }
};

ProgressIndicator quiet() {
    // A progress sink that discards every value.
    return {[](int) {}, 1000};
}

generated_timetables generate(const std::vector<const activity_configuration*>& list,
                              std::vector<unsigned> limits = {}, std::uint64_t budget = std::uint64_t{1} << 40,
                              bool repeat_subtrees = true) {
    // A limit of 0 for each configuration leaves the sets unbounded, as the full sizes in the
    // tests show.
    if (limits.empty())
        limits.assign(list.size(), 0);
    // No callback is given, so these statistics are never reported.
    generation_stats_tracker stats(nullptr);
    return generate_timetable_sets(list, limits, quiet(), stats, budget, repeat_subtrees);
}

// The section indices of every stored timetable, in storage order.
std::vector<std::vector<unsigned>> stored(const timetable_set& set) {
    std::vector<std::vector<unsigned>> out;
    const auto positions = set.configuration().sequence().values().size();
    for (std::uint64_t t = 0; t < set.size(); ++t) {
        std::vector<unsigned> chosen;
        for (unsigned p = 0; p < positions; ++p)
            chosen.push_back(set.section_index(t, p));
        out.push_back(chosen);
    }
    return out;
}

// Three leaves take slots 1 to 3 and the freed root slot 0 is refilled from the end, hence {2},
// {0}, {1}. In the second set, the two inner slots are released and compaction moves slots 7 and 6
// into 0 and 1.
TEST(TimetableGeneration, StorageOrderAfterCompaction) {
    course_set courses;
    const auto* three = courses.add("THR100H1", {{F, distinct_sections('L', 3)}});
    const auto* two = courses.add("TWO100H1", {{F, {{"L0101", {"F9"}}, {"L0201", {"F10"}}}}});
    configurations list;
    list.add({&three->sessions()[0]});
    list.add({&three->sessions()[0], &two->sessions()[0]}); // lock puts the 2-section course first
    const auto generated = generate(list.all());
    EXPECT_EQ(stored(generated.sets[0]), (std::vector<std::vector<unsigned>>{{2}, {0}, {1}}));
    EXPECT_EQ(stored(generated.sets[1]),
              (std::vector<std::vector<unsigned>>{{1, 2}, {1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 0}}));
    EXPECT_EQ(generated.complete, (std::vector<bool>{true, true}));
}

// Fall and spring sessions never conflict. A full-year session can conflict with either term.
TEST(TimetableGeneration, TermsDecideWhatCanConflict) {
    course_set courses;
    const auto* fall = courses.add("FAL100H1", {{F, {{"L0101", {"M10"}}}}});
    const auto* spring = courses.add("SPR100H1", {{S, {{"L0101", {"M10"}}}}});
    const auto* year = courses.add("YER100Y1", {{Y, {{"L0101", {"M10-11:30"}}}}});
    // A half course listed with a fall and a full-year session: its full-year
    // session meets in the spring term too.
    const auto* odd = courses.add("ODD100H1", {{F, {{"L0101", {"T1"}}}}, {Y, {{"L0101", {"M11"}}}}});
    configurations list;
    list.add({&fall->sessions()[0], &spring->sessions()[0]});
    list.add({&year->sessions()[0], &fall->sessions()[0]});
    list.add({&odd->sessions()[1], &spring->sessions()[0]});
    list.add({&odd->sessions()[1], &year->sessions()[0]});
    auto generated = generate(list.all());
    EXPECT_EQ(generated.sets[0].size(), 1u);
    EXPECT_TRUE(generated.sets[0].conflicts().empty());
    // Zero timetables still count as a complete search.
    EXPECT_EQ(generated.sets[1].size(), 0u);
    EXPECT_TRUE(generated.complete[1]);
    // Each pair names the code with its session letter, the section and its timeslots, in position
    // order.
    EXPECT_EQ(generated.sets[1].conflicts(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"YER100Y1Y L0101 (M10-11:30)", "FAL100H1F L0101 (M10)"}}));
    EXPECT_EQ(generated.sets[2].size(), 1u); // 11:00 and 10:00 do not meet
    EXPECT_EQ(generated.sets[3].size(), 0u);
    EXPECT_EQ(generated.sets[3].conflicts().size(), 1u);
}

// Every overlapping pair is listed, even two sections of the same lecture meeting, which are never
// chosen together.
TEST(TimetableGeneration, ConflictListHoldsPairsOfOneMeetingInNaturalOrder) {
    course_set courses;
    const auto* a = courses.add("AAA100H1", {{F, {{"L0101", {"M10"}}, {"L0201", {"M10-12"}}, {"T0101", {"M11"}}}}});
    const auto* b = courses.add("BBB100H1", {{F, {{"L0101", {"W10"}}, {"L0201", {"M11"}}}}});
    configurations list;
    list.add({&a->sessions()[0], &b->sessions()[0]});
    auto generated = generate(list.all());
    // Lock order: AAA (weight 2 x 1) before BBB (weight 2).
    EXPECT_EQ(generated.sets[0].conflicts(), (std::vector<std::pair<std::string, std::string>>{
                                                 {"AAA100H1F L0101 (M10)", "AAA100H1F L0201 (M10-12)"},
                                                 {"AAA100H1F L0201 (M10-12)", "AAA100H1F T0101 (M11)"},
                                                 {"AAA100H1F L0201 (M10-12)", "BBB100H1F L0201 (M11)"},
                                                 {"AAA100H1F T0101 (M11)", "BBB100H1F L0201 (M11)"},
                                             }));
    // L0201 clashes with the tutorial and BBB L0201 clashes with the tutorial, so only the first
    // section of each position remains.
    EXPECT_EQ(stored(generated.sets[0]), (std::vector<std::vector<unsigned>>{{0, 0, 0}}));
}

// Alternating slots marked "(A)" meet in week 1 or week 2 according to first_week. The fall and
// spring terms each get a page per week, and the full-year course appears on all four pages.
TEST(TimetableGeneration, AlternateWeeksOnTheirPages) {
    course_set courses;
    const auto* lab = courses.add(
        "LAB100H1", {{F, {{"P0101", {"R6-9(A)", "M10"}, {"Smith, J.", "Lee"}, true}, {"P0102", {"R6-9(A)"}, {}, false}}}});
    const auto* other = courses.add("OTH100H1", {{F, {{"P0101", {"R6-9(A)"}, {"Doe, A."}, false}}}});
    const auto* year = courses.add("YER100Y1", {{Y, {{"L0101", {"F9:30"}}}}});
    const auto* spring = courses.add("SPR100H1", {{S, {{"L0101", {"R6-9(A)"}, {}, true}}}});
    configurations list;
    list.add({&lab->sessions()[0], &other->sessions()[0], &year->sessions()[0], &spring->sessions()[0]});
    auto generated = generate(list.all());
    auto& set = generated.sets[0];
    // P0102 meets in week 2 like OTH100H1's practical: only P0101 fits.
    ASSERT_EQ(set.size(), 1u);

    const auto& decoded = set.timetable(0);
    // A cell is day, start hour, a half-hour flag and a length in half hours: 6 to 9 pm is hour 18
    // and length 6, and M10 is length 2.
    const timetable_cell thursday_evening{3, 18, false, 6};
    // Instructors are joined with '/' in sorted order, and the short forms drop what follows the
    // comma.
    const timetable_entry lab_entry{"LAB100H1", "P0101", "Lee/Smith, J.", "Lee/Smith", {{0, 10, false, 2}, thursday_evening}};
    const timetable_entry lab_week2{"LAB100H1", "P0101", "Lee/Smith, J.", "Lee/Smith", {{0, 10, false, 2}}};
    const timetable_entry other_week1{"OTH100H1", "P0101", "Doe, A.", "Doe", {}};
    const timetable_entry other_week2{"OTH100H1", "P0101", "Doe, A.", "Doe", {thursday_evening}};
    const timetable_entry year_entry{"YER100Y1", "L0101", "", "", {{4, 9, true, 2}}};
    const timetable_entry spring_week1{"SPR100H1", "L0101", "", "", {thursday_evening}};
    const timetable_entry spring_week2{"SPR100H1", "L0101", "", "", {}};
    // Lock order: LAB100H1 has weight 2, the others 1 and keep their order.
    const decoded_timetable expected{{
        {F, true, 1, {other_week1, year_entry, lab_entry}},
        {F, true, 2, {other_week2, year_entry, lab_week2}},
        {S, true, 1, {year_entry, spring_week1}},
        {S, true, 2, {year_entry, spring_week2}},
    }};
    EXPECT_EQ(decoded, expected);
    // The second call returns the same object, so decoding happens once.
    EXPECT_EQ(&set.timetable(0), &decoded); // decoded once, then cached
    EXPECT_THROW(set.timetable(1), std::out_of_range);
}

// storage_index maps display position d to order[d] while d is inside the order, and to d itself
// beyond it.
TEST(TimetableGeneration, DisplayIndexGoesThroughTheOrderWhileItReaches) {
    course_set courses;
    const auto* four = courses.add("FOU100H1", {{F, distinct_sections('L', 4)}});
    configurations list;
    list.add({&four->sessions()[0]});
    auto generated = generate(list.all());
    auto& set = generated.sets[0];
    ASSERT_EQ(set.size(), 4u); // stored as 3, 0, 1, 2
    const auto code_at = [&](std::uint64_t display) { return set.timetable(display).pages[0].entries[0].section_codes; };
    EXPECT_EQ(code_at(0), "L1003");
    set.order() = {2, 0};
    EXPECT_EQ(set.storage_index(0), 2u);
    EXPECT_EQ(set.storage_index(3), 3u);
    // With order {2, 0}: display 0 gives storage 2 (L1001), 1 gives 0 (L1003), and 2 and 3 fall
    // back to storage 2 and 3.
    EXPECT_EQ(code_at(0), "L1001");
    EXPECT_EQ(code_at(1), "L1003");
    EXPECT_EQ(code_at(2), "L1001");
    EXPECT_EQ(code_at(3), "L1002");
}

// Three meetings on three days with 26 one-hour slots each never conflict.
std::vector<section_spec> day_sections(char letter, unsigned day, unsigned count) {
    std::vector<section_spec> made;
    for (unsigned i = 0; i < count; ++i)
        made.push_back({std::string(1, letter) + std::to_string(1000 + i), {test::one_hour(day, i)}});
    return made;
}

// Appends b to a copy of a.
std::vector<section_spec> joined(std::vector<section_spec> a, const std::vector<section_spec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TimetableGeneration, StatisticsOverTwoConfigurationsAndLimitsPerConfiguration) {
    course_set courses;
    const auto* a = courses.add("AAA100H1", {{F, joined(day_sections('L', 0, 24), day_sections('T', 1, 24))}});
    const auto* b = courses.add("BBB100H1", {{F, day_sections('L', 2, 24)},
                                             {S, joined(day_sections('L', 2, 24), day_sections('T', 3, 2))}});
    configurations list;
    // Positions are AAA's L and T (24 each) and BBB's L (24). The spring session adds a 2-section
    // T meeting on day 3, doubling the count.
    list.add({&a->sessions()[0], &b->sessions()[0]}); // 24^3 = 13824
    list.add({&a->sessions()[0], &b->sessions()[1]}); // 24^3 * 2 = 27648

    std::vector<GenerationStatistics> reports;
    int readings = 0;
    // The start and the first report read 0 s, later reports 1 s, 2 s, 3 s.
    const auto clock = [&] {
        const int reading = readings++;
        return generation_stats_tracker::clock::time_point{} + std::chrono::seconds(std::max(0, reading - 1));
    };
    {
        generation_stats_tracker stats([&](GenerationStatistics s) { reports.push_back(s); }, clock);
        const auto generated = generate_timetable_sets(list.all(), {0, 0}, quiet(), stats, std::uint64_t{1} << 40);
        stats.report();
        EXPECT_EQ(generated.sets[0].size(), 13824u);
        EXPECT_EQ(generated.sets[1].size(), 27648u);
    }
    // Reports come at the start, at 20000 and 40000 timetables, and at the end, where 13824 +
    // 27648 = 41472. The final speed is 41472 / 3 = 13824, rounded down to 13800.
    EXPECT_EQ(reports, (std::vector<GenerationStatistics>{
                           {0, 0, 0, false}, {20000, 1, 20000, false}, {40000, 2, 20000, false}, {41472, 3, 13800, false}}));

    // Limits keep exactly that many timetables of each configuration.
    const auto limited = generate(list.all(), {100, 13824});
    EXPECT_EQ(limited.sets[0].size(), 100u);
    EXPECT_EQ(limited.sets[1].size(), 13824u);
    // A limit below the total leaves a set incomplete.
    EXPECT_EQ(limited.complete, (std::vector<bool>{false, false}));
    const auto generous = generate(list.all(), {13824, 27649});
    // A limit equal to the total, 13824, still counts as complete, because no candidate is left
    // over once it is reached.
    EXPECT_EQ(generous.complete, (std::vector<bool>{true, true}));

    generation_stats_tracker stats(nullptr);
    // There must be one limit per configuration.
    EXPECT_ERROR_T(generate_timetable_sets(list.all(), {0}, quiet(), stats, 0), vm::error_t,
                   "Invalid number of timetable limits. Expected 2, got 1", "unknown", "generate_timetables");
}

TEST(TimetableGeneration, StorageBudgetIsSharedAndStopsLikeALimit) {
    course_set courses;
    const auto* a = courses.add("AAA100H1", {{F, joined(day_sections('L', 0, 24), day_sections('T', 1, 24))}});
    const auto* b = courses.add("BBB100H1", {{F, day_sections('L', 2, 3)}});
    configurations list;
    list.add({&a->sessions()[0]}); // 576 timetables of 2 bytes
    list.add({&b->sessions()[0]}); // 3 of 1 byte: leaves most of its share
    list.add({&a->sessions()[0]});
    std::vector<GenerationStatistics> reports;
    // A budget of 602 bytes over three configurations.
    const auto generated = run_timetable_generation(list.all(), quiet(),
                                                    [&](GenerationStatistics s) { reports.push_back(s); },
                                                    std::nullopt, 3 * 200 + 2);
    // The first takes its third (200 bytes), not all: the others still get
    // theirs, and what the second leaves goes to the third.
    EXPECT_EQ(generated.sets[0].size(), 100u);
    EXPECT_EQ(generated.sets[1].size(), 3u);
    EXPECT_EQ(generated.sets[2].size(), (602u - 200u - 3u) / 2);
    EXPECT_EQ(generated.complete, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[0].storage_budget_reached);
    EXPECT_TRUE(reports[1].storage_budget_reached);
    // Only two reports: the start and the end. The last one is flagged because the first and third
    // configurations ran out of room, and it counts 100 + 3 + 199 stored timetables.
    EXPECT_EQ(reports[1].timetables, 100u + 3u + 199u);
}

TEST(TimetableGeneration, StopDuringTheSecondConfigurationLeavesNothingAndReportsNoMore) {
    course_set courses;
    const auto* a = courses.add("AAA100H1", {{F, joined(day_sections('L', 0, 24), day_sections('T', 1, 24))}});
    const auto* b = courses.add("BBB100H1", {{F, day_sections('L', 2, 24)}});
    configurations list;
    list.add({&a->sessions()[0], &b->sessions()[0]});
    list.add({&a->sessions()[0], &b->sessions()[0]});
    std::vector<int> progress;
    // The sink throws at 750, which ends generation partway through the second configuration,
    // whose 13824 timetables follow the first's.
    const ProgressIndicator stopping{[&](int value) {
                                         progress.push_back(value);
                                         if (value >= 750)
                                             throw vm::gracefully_stop_exception();
                                     },
                                     1000};
    std::vector<std::uint64_t> reported;
    EXPECT_THROW(run_timetable_generation(list.all(), stopping,
                                          [&](GenerationStatistics s) { reported.push_back(s.timetables); },
                                          std::nullopt, std::uint64_t{1} << 40),
                 vm::gracefully_stop_exception);
    EXPECT_EQ(progress.back(), 750);
    // Progress moves one step at a time, so every value is seen exactly once.
    EXPECT_EQ(progress.size(), 751u); // 0, 1, ..., 750: every value once
    // The start, 20000 in the second configuration, and nothing after the stop.
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{0, 20000}));
}

TEST(GenerationStatsTracker, SpeedIsRoundedDownToHundreds) {
    int readings = 0;
    std::vector<GenerationStatistics> reports;
    generation_stats_tracker stats([&](GenerationStatistics s) { reports.push_back(s); }, [&] {
        return generation_stats_tracker::clock::time_point{} + std::chrono::milliseconds(readings++ == 0 ? 0 : 2500);
    });
    stats.add_timetables(12345);
    stats.report();
    ASSERT_EQ(reports.size(), 2u);
    // 12345 over the reported 2 s is 6172, which is rounded down to 6100.
    EXPECT_EQ(reports[1], (GenerationStatistics{12345, 2, 6100, false}));
    readings = 0;
    generation_stats_tracker instant([&](GenerationStatistics s) { reports.push_back(s); },
                                     [] { return generation_stats_tracker::clock::time_point{}; });
    instant.add_timetables(12345);
    instant.report();
    // With zero elapsed time the speed is the count itself, rounded down to hundreds.
    EXPECT_EQ(reports.back(), (GenerationStatistics{12345, 0, 12300, false}));
}

// Brute force over model data: every combination of sections, tested pair by
// pair with the timeslot test and the term rule.
struct random_course_load {
    course_set courses;
    std::vector<const session*> sessions;
};

random_course_load random_load(std::mt19937_64& random) {
    random_course_load load;
    // One to four courses in random terms. Each has an L meeting and, with even odds each, T and P
    // meetings.
    const unsigned course_count = 1 + random() % 4;
    std::uint64_t product = 1;
    for (unsigned c = 0; c < course_count; ++c) {
        const auto type = static_cast<session_type>(random() % 3);
        std::vector<section_spec> sections;
        for (const char letter : {'L', 'T', 'P'}) {
            if (letter != 'L' && random() % 2 == 0)
                continue;
            // Big meetings of 65 to 124 sections are allowed only while the running product of
            // section counts is at most 4, which keeps brute force affordable.
            const bool big = random() % 12 == 0 && product <= 4;
            const unsigned count = big ? 65 + random() % 60 : 1 + random() % 5;
            const bool alternate = random() % 3 == 0;
            auto made = distinct_sections(letter, count, alternate, random() % 2 == 0);
            // Scatter the times: shuffle the one-hour slots among the sections.
            std::vector<std::string> first_slots;
            for (const auto& s : made)
                first_slots.push_back(s.timeslots[0]);
            std::shuffle(first_slots.begin(), first_slots.end(), random);
            for (std::size_t i = 0; i < made.size(); ++i) {
                // Random one-hour times let sections collide. A quarter of the sections also
                // switch the week they meet in.
                made[i].timeslots[0] = test::one_hour(random() % 5, random() % 24) + (alternate ? "(A)" : "");
                if (random() % 4 == 0)
                    made[i].first_week = !made[i].first_week;
            }
            product *= count;
            sections.insert(sections.end(), made.begin(), made.end());
        }
        // Full-year courses end in Y1 and the others in H1.
        const auto* a = load.courses.add("RND" + std::to_string(100 + c) + (type == Y ? "Y1" : "H1"), {{type, sections}});
        load.sessions.push_back(&a->sessions()[0]);
    }
    return load;
}

// Positions follow the configuration's sessions and their meetings in order. The choices are
// counted like an odometer with the last position fastest, so results come out in lexicographic
// order. Every pair is tested except a fall session against a spring session.
std::vector<std::vector<unsigned>> brute_force(const activity_configuration& configuration) {
    std::vector<const session*> position_session;
    std::vector<const meeting*> position_meeting;
    for (const auto* s : configuration.sessions())
        for (const auto& m : s->meetings()) {
            position_session.push_back(s);
            position_meeting.push_back(&m);
        }
    const auto positions = position_meeting.size();
    std::vector<std::vector<unsigned>> found;
    std::vector<unsigned> chosen(positions, 0);
    for (;;) {
        bool clash = false;
        for (std::size_t p = 0; p < positions && !clash; ++p)
            for (std::size_t q = p + 1; q < positions && !clash; ++q) {
                const auto tp = position_session[p]->type();
                const auto tq = position_session[q]->type();
                const bool other_term = (tp == F && tq == S) || (tp == S && tq == F);
                clash = !other_term && conflicts(position_meeting[p]->sections()[chosen[p]],
                                                 position_meeting[q]->sections()[chosen[q]]);
            }
        if (!clash)
            found.push_back(chosen);
        // Advances the last position. On wrapping to 0, it carries into the one before, and the
        // search ends once position 0 wraps.
        std::size_t p = positions;
        while (p > 0) {
            --p;
            if (++chosen[p] < position_meeting[p]->sections().size())
                break;
            chosen[p] = 0;
            if (p == 0)
                return found;
        }
        // With no positions the single empty timetable is the only one.
        if (positions == 0)
            return found;
    }
}

TEST(TimetableGeneration, FindsWhatBruteForceFindsOnRandomCourseLoads) {
    std::mt19937_64 random(31337);
    unsigned large_meetings = 0;
    unsigned alternating = 0;
    std::uint64_t total = 0;
    for (int round = 0; round < 150; ++round) {
        auto load = random_load(random);
        configurations list;
        const auto* configuration = list.add(load.sessions);
        auto generated = generate(list.all());
        auto& set = generated.sets[0];
        auto engine = stored(set);
        // Without the subtree memo: the same timetables in the same order.
        const auto plain = stored(generate(list.all(), {}, std::uint64_t{1} << 40, false).sets[0]);
        ASSERT_EQ(plain, engine) << "round " << round << ", memo off";
        // The brute force list is lexicographic, so the engine's rows are sorted before comparing.
        std::sort(engine.begin(), engine.end());
        const auto expected = brute_force(*configuration);
        ASSERT_EQ(engine, expected) << "round " << round;
        total += engine.size();
        for (const auto v : configuration->sequence().values())
            large_meetings += v > 64;
        alternating += configuration->has_alternating_weeks();
        // Decoding names the chosen sections of the right positions.
        if (set.size() > 0) {
            const auto& pages = set.timetable(set.size() - 1).pages;
            std::size_t entries = 0;
            for (const auto& page : pages)
                entries += page.entries.size();
            // A timetable has at least one entry per position across its pages.
            EXPECT_GE(entries, configuration->sequence().values().size());
        }
    }
    // These tallies check that the random loads covered big meetings, alternating weeks and a fair
    // number of timetables.
    EXPECT_GT(large_meetings, 5u);
    EXPECT_GT(alternating, 30u);
    EXPECT_GT(total, 2000u);
}

} // namespace
} // namespace kestrix::detail
