// The engine against the step-by-step reference run on random search spaces:
// the same timetables in the same storage order, the same progress values and
// statistics reports in the same interleaving, the same results.

#include "reference_generation.hpp"

#include "generation/conflict_cache.hpp"
#include "generation/generation_run.hpp"
#include "generation/generation_stats_tracker.hpp"
#include "generation/search_progress.hpp"
#include "generation/sequence_configuration.hpp"
#include "generation/timetable_search.hpp"
#include "generation/timetable_storage.hpp"

#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kestrix::detail;
using kestrix::test::run_reference_generation;
namespace vm = vorel::mediator;

// A search space with its own conflict cache.
struct random_space {
    std::unique_ptr<conflict_cache> cache;
    search_space space;
};

random_space make_space(std::mt19937_64& random, std::uint64_t max_product, double density = -1,
                        std::uint64_t min_product = 1, unsigned min_positions = 1, unsigned max_positions = 7) {
    random_space made;
    std::vector<unsigned> values;
    for (;;) {
        values.clear();
        const unsigned positions = min_positions + random() % (max_positions - min_positions + 1);
        std::uint64_t product = 1;
        for (unsigned p = 0; p < positions; ++p) {
            const unsigned roll = random() % 20;
            const unsigned value = roll == 0 ? 65 + random() % 80 : roll < 3 ? 1 : 1 + random() % 12;
            values.push_back(value);
            product *= value;
        }
        if (product >= min_product && product <= max_product)
            break;
    }
    std::vector<conflict_cache::position> positions;
    unsigned session = 0;
    unsigned meeting = 0;
    for (std::size_t p = 0; p < values.size(); ++p) {
        positions.push_back({session, meeting, values[p]});
        if (meeting == 2 || random() % 2 == 0) {
            ++session;
            meeting = 0;
        } else {
            ++meeting;
        }
    }
    const double densities[] = {0.0, 0.02, 0.1, 0.2, 0.35, 0.6};
    if (density < 0)
        density = densities[random() % std::size(densities)];
    std::bernoulli_distribution conflicts(density);
    std::mt19937_64 pair_random(random());
    made.cache = std::make_unique<conflict_cache>(
        positions, [&](const conflict_cache::position&, unsigned, const conflict_cache::position&, unsigned) {
            return conflicts(pair_random);
        });
    sequence_configuration sequence;
    for (const auto v : values)
        sequence.push_back(static_cast<std::uint8_t>(v));
    sequence.lock();
    made.space = {values, sequence.ranges(), sequence.bytes(), made.cache.get()};
    return made;
}

// Progress values and statistics reports in the order they happened.
struct event_log {
    std::vector<std::string> events;

    ProgressIndicator indicator(unsigned range) {
        return {[this](int value) { events.push_back("p" + std::to_string(value)); }, range};
    }
    generation_stats_tracker::callback_type statistics() {
        return [this](GenerationStatistics s) {
            events.push_back("s" + std::to_string(s.timetables) + "/" + std::to_string(s.elapsed) + "/" +
                             std::to_string(s.speed) + (s.storage_budget_reached ? "/full" : ""));
        };
    }
};

// Each reading is 0.7 s after the one before.
std::function<generation_stats_tracker::clock::time_point()> stepping_clock() {
    auto readings = std::make_shared<int>(0);
    return [readings] {
        return generation_stats_tracker::clock::time_point{} + std::chrono::milliseconds(700) * (*readings)++;
    };
}

struct run_setup {
    std::vector<random_space> spaces;
    std::vector<std::uint64_t> limits;
    std::uint64_t budget = unlimited;
    unsigned range = 1000;
};

// What the compared runs exercised, so that a test notices when its random
// spaces stop covering what it is meant to cover.
struct run_coverage {
    std::uint64_t runs = 0, timetables = 0, statistics = 0, progress = 0, steps_back = 0, stopped = 0;
};

// The spaces of a setup, with the subtree memo on or off.
std::vector<search_space> spaces_with_memo(const run_setup& setup, bool repeat_subtrees) {
    std::vector<search_space> spaces;
    for (const auto& s : setup.spaces) {
        spaces.push_back(s.space);
        spaces.back().repeat_subtrees = repeat_subtrees;
    }
    return spaces;
}

std::vector<const search_space*> pointers_to(const std::vector<search_space>& spaces) {
    std::vector<const search_space*> pointers;
    for (const auto& s : spaces)
        pointers.push_back(&s);
    return pointers;
}

// The engine's progress fraction after each space of a run without a storage
// budget: integers passed on hide most of its bits.
std::vector<double> engine_fractions(const run_setup& setup, const std::vector<search_space>& spaces) {
    search_progress progress(ProgressIndicator{[](int) {}, setup.range});
    generation_stats_tracker stats({});
    progress.begin(static_cast<unsigned>(spaces.size()));
    std::vector<double> fractions;
    for (std::size_t s = 0; s < spaces.size(); ++s) {
        timetable_storage storage(spaces[s].width);
        search_timetables(spaces[s], setup.limits[s], unlimited, storage, progress, stats);
        progress.complete();
        fractions.push_back(progress.progress());
    }
    return fractions;
}

// The engine's run, with the subtree memo and without it, against the
// step-by-step search's.
void expect_same_run(const run_setup& setup, const std::string& label, run_coverage& coverage) {
    event_log reference_log;
    generation_stats_tracker reference_stats(reference_log.statistics(), stepping_clock());
    const auto reference = run_reference_generation(pointers_to(spaces_with_memo(setup, true)), setup.limits,
                                                    reference_log.indicator(setup.range), reference_stats,
                                                    setup.budget);
    reference_stats.report();

    for (const bool repeat_subtrees : {true, false}) {
        const auto run_label = label + (repeat_subtrees ? ", memo on" : ", memo off");
        const auto spaces = spaces_with_memo(setup, repeat_subtrees);
        event_log engine_log;
        generation_stats_tracker engine_stats(engine_log.statistics(), stepping_clock());
        const auto engine = run_generation(pointers_to(spaces), setup.limits, engine_log.indicator(setup.range),
                                           engine_stats, setup.budget);
        engine_stats.report();

        ASSERT_EQ(engine.results, reference.results) << run_label;
        for (std::size_t s = 0; s < spaces.size(); ++s) {
            const auto& stored = engine.storage[s];
            ASSERT_EQ(stored.size(), reference.storage[s].size()) << run_label << " space " << s;
            for (std::uint64_t t = 0; t < stored.size(); ++t)
                ASSERT_EQ(0, std::memcmp(stored[t], reference.storage[s][t].data(), stored.width()))
                    << run_label << " space " << s << " storage index " << t;
            EXPECT_EQ(stored.free_slots(), 0u);
        }
        ASSERT_EQ(engine_log.events, reference_log.events) << run_label;
        if (setup.budget == unlimited) {
            ASSERT_EQ(engine_fractions(setup, spaces), reference.progress) << run_label;
        }
        if (!repeat_subtrees)
            continue;
        coverage.runs += 1;
        for (const auto& stored : engine.storage)
            coverage.timetables += stored.size();
        int previous = -1;
        for (const auto& e : engine_log.events) {
            if (e[0] == 's') {
                ++coverage.statistics;
                continue;
            }
            const int value = std::stoi(e.substr(1));
            if (value < previous)
                ++coverage.steps_back;
            previous = value;
            ++coverage.progress;
        }
        for (const auto r : engine.results)
            coverage.stopped += r != search_result::complete;
    }
}

TEST(TimetableSearch, MatchesTheStepByStepSearchOnRandomSpaces) {
    run_coverage coverage;
    std::mt19937_64 random(20240611);
    const unsigned ranges[] = {1000, 1000, 7, 60, 1u << 20, 2147483647u, 0};
    for (int round = 0; round < 2000; ++round) {
        run_setup setup;
        const unsigned count = random() % 4;
        for (unsigned s = 0; s < count; ++s) {
            setup.spaces.push_back(make_space(random, 4000));
            const bool limited = random() % 4 == 0;
            setup.limits.push_back(limited ? random() % 60 : unlimited);
        }
        if (random() % 5 == 0)
            setup.budget = random() % 400;
        setup.range = ranges[random() % std::size(ranges)];
        expect_same_run(setup, "round " + std::to_string(round), coverage);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(coverage.stopped, 100u);
    EXPECT_GT(coverage.progress, 100000u);
}

// A space without conflicts whose last two positions have one section each:
// every timetable is the last one of its subtree, also the ones at which a
// statistics report falls due.
random_space one_by_one(const std::vector<unsigned>& values) {
    random_space made;
    std::vector<conflict_cache::position> positions;
    sequence_configuration sequence;
    for (unsigned p = 0; p < values.size(); ++p) {
        positions.push_back({p, 0, values[p]});
        sequence.push_back(static_cast<std::uint8_t>(values[p]));
    }
    sequence.lock();
    made.cache = std::make_unique<conflict_cache>(positions, [](auto&&...) { return false; });
    made.space = {values, sequence.ranges(), sequence.bytes(), made.cache.get()};
    return made;
}

// Deep spaces of small meetings: many nodes four positions before the last,
// whose subtrees repeat.
TEST(TimetableSearch, MatchesTheStepByStepSearchOnDeepSpaces) {
    run_coverage coverage;
    std::mt19937_64 random(424242);
    const unsigned ranges[] = {1000, 7, 60};
    for (int round = 0; round < 30; ++round) {
        run_setup setup;
        for (unsigned s = 0, count = 1 + random() % 2; s < count; ++s) {
            setup.spaces.push_back(make_space(random, 400000, 0.02 + (random() % 3) / 10.0, 50000, 7, 11));
            setup.limits.push_back(unlimited);
        }
        setup.range = ranges[random() % std::size(ranges)];
        expect_same_run(setup, "deep round " + std::to_string(round), coverage);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(coverage.timetables, 1000000u);
}

// Many positions of a few sections each, with a meeting of more than 64
// sections in the middle: layouts wider than a word, subtrees that repeat
// at every memoised level, copied across statistics reports.
random_space wide_space(std::uint64_t seed, unsigned positions, double density) {
    std::mt19937_64 random(seed);
    std::vector<unsigned> values;
    for (unsigned p = 0; p < positions; ++p)
        values.push_back(p == positions / 2 ? 70 + random() % 60 : 3 + random() % 10);
    std::vector<conflict_cache::position> layout;
    sequence_configuration sequence;
    for (unsigned p = 0; p < positions; ++p) {
        layout.push_back({p, 0, values[p]});
        sequence.push_back(static_cast<std::uint8_t>(values[p]));
    }
    sequence.lock();
    std::bernoulli_distribution conflicts(density);
    random_space made;
    made.cache = std::make_unique<conflict_cache>(
        layout, [&](const conflict_cache::position&, unsigned, const conflict_cache::position&, unsigned) {
            return conflicts(random);
        });
    made.space = {values, sequence.ranges(), sequence.bytes(), made.cache.get()};
    return made;
}

struct wide_case {
    const char* name;
    std::uint64_t seed;
    unsigned positions;
    double density;
    unsigned range;
    /// Timetables kept, or unlimited.
    std::uint64_t limit = unlimited;
    /// Timetables the storage budget admits, or unlimited.
    std::uint64_t budget = unlimited;
};

run_setup wide_setup(const wide_case& c) {
    run_setup setup;
    setup.spaces.push_back(wide_space(c.seed, c.positions, c.density));
    setup.limits.push_back(c.limit);
    setup.range = c.range;
    if (c.budget != unlimited)
        setup.budget = c.budget * setup.spaces[0].space.width;
    return setup;
}

const wide_case wide_cases[] = {
    {"sixteen positions", 1, 16, 0.2, 1000},
    {"fourteen positions, coarse progress", 1, 14, 0.2, 7},
    {"sixteen positions, progress to 60", 2, 16, 0.2, 60},
    {"nine bytes", 2, 18, 0.2, 1000},
    {"nine bytes, limit", 2, 18, 0.16, 1000, 200001},
    {"budget after some reports", 2, 14, 0.2, 1u << 20, unlimited, 150001},
};

TEST(TimetableSearch, MatchesTheStepByStepSearchOnWideSpaces) {
    run_coverage coverage;
    for (const auto& c : wide_cases) {
        expect_same_run(wide_setup(c), c.name, coverage);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(coverage.timetables, 350000u);
    EXPECT_EQ(coverage.stopped, 2u);
}

// Both runs stop by an exception from the progress callback at stop_value or
// from the statistics callback at its stop_report-th report (the first is
// the one at the start); what was reported until then must be the same.
void expect_same_stop(const run_setup& setup, int stop_value, std::uint64_t stop_report, const std::string& label) {
    const auto stopped_run = [&](auto generate, bool repeat_subtrees) {
        const auto memo_spaces = spaces_with_memo(setup, repeat_subtrees);
        const auto spaces = pointers_to(memo_spaces);
        event_log log;
        std::uint64_t reports = 0;
        const auto progress = log.indicator(setup.range);
        const ProgressIndicator stopping{[&](int value) {
                                             progress.callback(value);
                                             if (value == stop_value)
                                                 throw vm::gracefully_stop_exception();
                                         },
                                         setup.range};
        const auto statistics = log.statistics();
        generation_stats_tracker stats(
            [&](GenerationStatistics s) {
                statistics(s);
                if (++reports == stop_report)
                    throw vm::gracefully_stop_exception();
            },
            stepping_clock());
        EXPECT_THROW(generate(spaces, setup.limits, stopping, stats, setup.budget), vm::gracefully_stop_exception)
            << label;
        return log.events;
    };
    const auto reference = stopped_run(run_reference_generation, true);
    EXPECT_EQ(stopped_run(run_generation, true), reference) << label << ", memo on";
    EXPECT_EQ(stopped_run(run_generation, false), reference) << label << ", memo off";
}

// Without conflicts and with a progress range of 1 the subtrees of the
// sections of the first position are all alike and pass nothing on; those
// that lie in one binade of the progress are walked without floating point
// and repeat one another. With ten sections of 65536 timetables each, the one
// that is recorded straddles the first block boundary and the next ones copy
// it from across the boundary; with twelve sections of 49152 each, a copy
// straddles the boundary. Statistics reports fall inside both.
run_setup straddling_setup(const std::vector<unsigned>& values, std::uint64_t limit = unlimited) {
    run_setup setup;
    setup.spaces.push_back(one_by_one(values));
    setup.limits.push_back(limit);
    setup.range = 1;
    return setup;
}

const std::vector<unsigned> copied_from_across{10, 1, 64, 32, 32};
const std::vector<unsigned> copied_across{12, 3, 32, 16, 32};

TEST(TimetableSearch, RepeatsSubtreesAcrossABlockBoundary) {
    run_coverage coverage;
    expect_same_run(straddling_setup(copied_from_across), "copied from across", coverage);
    EXPECT_EQ(coverage.timetables, 655360u);
    expect_same_run(straddling_setup(copied_across), "copied across", coverage);
    EXPECT_EQ(coverage.timetables, 655360u + 589824u);
    // Limits inside the subtrees that repeat an earlier one.
    expect_same_run(straddling_setup(copied_from_across, 524288 + 1234), "copied from across, limited", coverage);
    expect_same_run(straddling_setup(copied_across, 540000), "copied across, limited", coverage);
    EXPECT_EQ(coverage.stopped, 2u);
}

TEST(TimetableSearch, StopsInsideRepeatedSubtreesLikeTheStepByStepSearch) {
    const wide_case& c = wide_cases[1];
    for (const std::uint64_t report : {2u, 9u})
        expect_same_stop(wide_setup(c), -1, report, "statistics report " + std::to_string(report));
    for (const int value : {1, 5})
        expect_same_stop(wide_setup(c), value, 0, "progress " + std::to_string(value));
    // Reports 25, 28 and 31 fall after 480000, 540000 and 600000 timetables:
    // in the subtree that is recorded and in two that repeat it.
    for (const std::uint64_t report : {25u, 28u, 31u})
        expect_same_stop(straddling_setup(copied_from_across), -1, report,
                         "copied from across, statistics report " + std::to_string(report));
}

TEST(TimetableSearch, MatchesTheStepByStepSearchOverStatisticsReports) {
    run_coverage coverage;
    {
        run_setup setup;
        setup.spaces.push_back(one_by_one({25, 20, 10, 10, 1, 1}));
        setup.limits.push_back(unlimited);
        expect_same_run(setup, "one by one", coverage);
    }
    std::mt19937_64 random(99);
    for (int round = 0; round < 6; ++round) {
        run_setup setup;
        for (int s = 0; s < 3; ++s) {
            setup.spaces.push_back(make_space(random, 150000, s == 1 ? 0.0 : 0.02, 40000));
            setup.limits.push_back(round == 5 && s == 1 ? 25000 : unlimited);
        }
        if (round == 4)
            setup.budget = 30000;
        setup.range = round % 2 == 0 ? 1000 : (1u << 24);
        expect_same_run(setup, "round " + std::to_string(round), coverage);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(coverage.statistics, 30u + 2 * coverage.runs);
}

// Spaces without conflicts whose progress steps back once: rounding puts the
// end of one subtree just past a value and the start of the next just below.
TEST(TimetableSearch, StepsBackWhereTheTrackerDoes) {
    const std::vector<std::vector<std::vector<unsigned>>> runs{{{11, 12, 5}}, {{11, 3, 5}, {6, 6}}};
    for (const auto& values : runs) {
        run_setup setup;
        setup.range = 60;
        for (const auto& v : values) {
            setup.spaces.push_back(one_by_one(v));
            setup.limits.push_back(unlimited);
        }
        run_coverage coverage;
        expect_same_run(setup, "steps back", coverage);
        EXPECT_EQ(coverage.steps_back, 1u);
    }
}

TEST(SearchProgress, AdvanceIsRepeatedAddition) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 3000; ++round) {
        double progress = round % 3 == 0 ? 0.0 : unit(random);
        if (round % 7 == 0)
            progress = -unit(random) * 1e-17;
        double step = std::ldexp(unit(random) + 0.01, -static_cast<int>(random() % 60));
        if (round % 5 == 0)
            step = std::ldexp(1.0, -static_cast<int>(random() % 50)) * 1.5; // a tie at some ulp
        const std::uint64_t count = random() % 3000;
        double expected = progress;
        for (std::uint64_t k = 0; k < count; ++k)
            expected += step;
        ASSERT_EQ(search_progress::advance(progress, step, count), expected)
            << progress << " " << step << " " << count;
    }
}

} // namespace
