// Sorting the timetables of a set against generating that set: every
// iteration generates the set as the program does (progress and statistics
// callbacks, storage budget), then sorts it for the first time (scoring every
// timetable) and twice more by other criteria (scores kept), and once by
// every criterion it offers. Prints the times of each (wall clock, and the
// CPU time of the whole process, since sorting may use a second thread),
// their ratios to the generation time of the same set measured in the same
// iteration, and the bytes per timetable the sort keeps (its records and
// order) and the rise of resident memory to its peak during the first sort.
// Times are the best over the iterations, except fresh_first_*: the first
// sort of a benchmark's first iteration, on memory the process has not used
// for a set that large before, as a student's first sort meets it.
#include "resident_memory.hpp"
#include "synthetic_load.hpp"

#include "generation/generation_run.hpp"
#include "generation/timetable_generation.hpp"
#include "kestrix/sort_criteria.hpp"
#include "sorting/timetable_sort.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kestrix::detail;
using kestrix::bench::course_shape;
using kestrix::bench::reset_resident_peak;
using kestrix::bench::resident_bytes;
using kestrix::bench::synthetic;
using kestrix::bench::workload;

constexpr auto F = session_type::fall;
constexpr auto S = session_type::spring;

// Eight courses, four in each term, practicals every second week; seeds
// picked for the counts. The last is the full-year load of the generation
// benchmark.
const std::vector<std::unique_ptr<workload>>& workloads() {
    static const auto all = [] {
        std::vector<std::unique_ptr<workload>> list;
        // The same four courses in the fall and in the spring.
        const auto terms = [](std::vector<course_shape> fall) {
            for (std::size_t i = 0, n = fall.size(); i < n; ++i) {
                fall.push_back(fall[i]);
                fall.back().type = S;
            }
            return fall;
        };
        const auto smaller = terms({{F, 3, 5, 0, false}, {F, 2, 4, 4, true}, {F, 3, 5, 0, false}, {F, 2, 0, 4, true}});
        const auto larger = terms({{F, 3, 7, 0, false}, {F, 3, 5, 4, true}, {F, 3, 6, 0, false}, {F, 2, 0, 5, true}});
        list.push_back(synthetic("terms_1e6", 4, smaller)); // 1.2 million timetables
        list.push_back(synthetic("terms_1e7", 7, smaller)); // 10.4 million
        list.push_back(synthetic("terms_1e8", 5, larger));  // 109.7 million
        const auto seven = kestrix::bench::seven_courses();
        list.push_back(synthetic("full_year_1e8", 2, seven)); // 125.6 million
        return list;
    }();
    return all;
}

struct clocks {
    double wall;
    double cpu;
};
clocks now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
}
clocks since(const clocks& start) {
    const auto end = now();
    return {end.wall - start.wall, end.cpu - start.cpu};
}

struct best_of {
    clocks best{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    void add(const clocks& c) {
        best.wall = std::min(best.wall, c.wall);
        best.cpu = std::min(best.cpu, c.cpu);
    }
};

void Sort(benchmark::State& state) {
    const auto& load = *workloads()[state.range(0)];
    const auto list = load.list();
    const bool alternating = list.front()->has_alternating_weeks();
    std::vector<unsigned> every;
    for (const auto& [id, name] : sort_criteria_table(alternating))
        every.push_back(id);
    const ProgressIndicator gauge{[](int value) { benchmark::DoNotOptimize(value); }, 1000};

    best_of generation, first, later, all;
    clocks fresh_generation{}, fresh_first{};
    double kept = 0, peak = 0;
    std::uint64_t count = 0;
    for (auto _ : state) {
        auto start = now();
        auto generated = run_timetable_generation(list, gauge, [](GenerationStatistics) {}, std::nullopt,
                                                  default_storage_budget());
        const auto generation_time = since(start);
        generation.add(generation_time);
        auto& set = generated.sets.at(0);
        if (!generated.complete.at(0))
            throw std::runtime_error("generation did not finish");
        count = set.size();

        const auto before = resident_bytes("VmRSS");
        reset_resident_peak();
        start = now();
        sort_timetables(set, {more_days_off, less_morning_classes}, gauge);
        const auto first_time = since(start);
        first.add(first_time);
        if (fresh_first.wall == 0) {
            fresh_generation = generation_time;
            fresh_first = first_time;
        }
        kept = static_cast<double>(set.scores().capacity() * score_list::record_bytes +
                                   set.order().capacity() * sizeof(set.order()[0])) /
               static_cast<double>(count);
        peak = static_cast<double>(resident_bytes("VmHWM") - before) / static_cast<double>(count);

        start = now();
        sort_timetables(set, {less_long_stretches, less_evening_classes}, gauge);
        later.add(since(start));
        start = now();
        sort_timetables(set, {more_balance_between_days, less_long_breaks}, gauge);
        later.add(since(start));
        start = now();
        sort_timetables(set, every, gauge);
        all.add(since(start));
    }
    const auto& g = generation.best;
    state.counters["timetables"] = static_cast<double>(count);
    state.counters["generation_s"] = g.wall;
    state.counters["first_sort_s"] = first.best.wall;
    state.counters["later_sort_s"] = later.best.wall;
    state.counters["every_criterion_s"] = all.best.wall;
    state.counters["first_ratio"] = first.best.wall / g.wall;
    state.counters["fresh_first_sort_s"] = fresh_first.wall;
    state.counters["fresh_first_ratio"] = fresh_first.wall / fresh_generation.wall;
    state.counters["later_ratio"] = later.best.wall / g.wall;
    state.counters["every_criterion_ratio"] = all.best.wall / g.wall;
    state.counters["first_cpu_ratio"] = first.best.cpu / g.cpu;
    state.counters["later_cpu_ratio"] = later.best.cpu / g.cpu;
    state.counters["every_criterion_cpu_ratio"] = all.best.cpu / g.cpu;
    state.counters["kept_bytes_per_tt"] = kept;
    state.counters["peak_bytes_per_tt"] = peak;
    state.SetLabel(load.name);
}

BENCHMARK(Sort)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort)->DenseRange(2, 3)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
