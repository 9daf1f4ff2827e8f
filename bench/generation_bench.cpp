// Timetable generation on heavy synthetic course loads and on configurations
// of the bundled sample data: the engine exactly as the program runs it
// (progress tracker on a gauge-like callback of range 1000, statistics
// callback, storage budget), and again with its subtree memo off (the plain
// search), next to a minimal reference enumerator on the same configurations
// in the same process. Prints the rates in timetables per second of this
// thread's CPU time, their ratios, and the bytes one stored
// timetable costs (the rise of resident memory to its peak over the run, and
// the arena's own allocation, each divided by the count) next to the packed
// width. The reference is measured twice: writing into a buffer that it
// touches for the first time (as the engine does its blocks) and into the
// same buffer again.
#include "reference_enumerator.hpp"
#include "resident_memory.hpp"
#include "synthetic_load.hpp"

#include "activity/activity.hpp"
#include "activity/session.hpp"
#include "generation/activity_configuration.hpp"
#include "generation/activity_load.hpp"
#include "generation/generation_run.hpp"
#include "generation/timetable_generation.hpp"
#include "generation/timetable_search.hpp"
#include "timetable_manager/course_timetables.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace {

using namespace kestrix::detail;

using kestrix::bench::course_shape;
using kestrix::bench::reset_resident_peak;
using kestrix::bench::resident_bytes;
using kestrix::bench::irregular;
using kestrix::bench::synthetic;
using kestrix::bench::workload;

const std::shared_ptr<const course_timetables>& sample_data() {
    static const auto data = std::make_shared<const course_timetables>(course_timetables::from_disk,
                                                                       KESTRIX_SAMPLE_DATA_DIR);
    return data;
}

// The configurations of a course load of the sample data's default study
// session, enumerated as the course load does, without term hints.
std::unique_ptr<workload> sample_course_load(const std::string& name, const std::vector<std::string>& keys) {
    auto made = std::make_unique<workload>();
    made->name = name;
    made->data = sample_data();
    const auto& session = made->data->study_sessions().front();
    activity_load load;
    for (const auto& key : keys)
        load.add_activity(&session.find_activity(key));
    load.make_configurations(made->configurations);
    return made;
}

// One configuration of the sample data given as (code, term) pairs.
std::unique_ptr<workload> sample_configuration(const std::string& name, const std::vector<session_choice>& choices) {
    auto made = std::make_unique<workload>();
    made->name = name;
    made->data = sample_data();
    const auto& session = made->data->study_sessions().front();
    std::vector<const activity*> activities;
    for (const auto& choice : choices)
        activities.push_back(&session.find_activity(choice.first));
    made->configurations.push_back(make_activity_configuration(choices, activities));
    return made;
}

constexpr auto F = session_type::fall;
constexpr auto S = session_type::spring;
constexpr auto Y = session_type::full_year;

const std::vector<std::unique_ptr<workload>>& workloads() {
    static const auto all = [] {
        std::vector<std::unique_ptr<workload>> list;
        // Seeds picked for counts from 10^6 to above 10^8.
        const std::vector<course_shape> five{{F, 3, 8, 0, false}, {F, 3, 6, 5, true}, {Y, 4, 10, 0, false},
                                             {F, 3, 6, 4, false}, {S, 4, 10, 0, false}};
        const std::vector<course_shape> six{{F, 4, 8, 0, false}, {F, 3, 8, 5, true},  {Y, 4, 10, 0, false},
                                            {F, 3, 6, 6, false}, {Y, 3, 10, 0, false}, {F, 4, 0, 8, true}};
        const auto seven = kestrix::bench::seven_courses();
        const std::vector<course_shape> eight{{F, 5, 12, 0, false}, {F, 4, 10, 6, true}, {Y, 4, 12, 0, false},
                                              {F, 4, 10, 6, false}, {Y, 3, 14, 0, false}, {F, 4, 0, 8, true},
                                              {F, 4, 10, 0, false}, {F, 3, 8, 0, false}};
        list.push_back(synthetic("five_courses", 11, five));   // 2.3 million timetables
        list.push_back(synthetic("six_courses", 7, six));      // 10.9 million
        list.push_back(synthetic("seven_courses", 6, seven));  // 23.2 million
        list.push_back(synthetic("eight_courses", 3, eight));  // 54.7 million
        list.push_back(synthetic("seven_courses_b", 2, seven)); // 125.6 million
        // Three Engineering courses in the fall: 8.0 million.
        list.push_back(sample_configuration("sample_engineering",
                                            {{"ENF171H1", F}, {"ENF141H1", F}, {"ENF136H1", F}}));
        // Four Arts and Science courses, one with 87 tutorial sections: two
        // configurations, 79.3 million.
        list.push_back(sample_course_load("sample_course_load", {"PHX179Y1", "ENR165H1", "PHA135H1", "IMM137H1"}));
        // Few positions of many sections at times without a pattern, where
        // subtrees seldom repeat: 94.4 and 52.2 million.
        list.push_back(irregular("irregular_five", 1, F, {60, 60, 60, 60, 60}, false));
        list.push_back(irregular("irregular_four", 1, F, {120, 120, 120, 120}, false));
        return list;
    }();
    return all;
}

// CPU time of this thread (user and system, so page faults count): several
// programs share the machine, and wall-clock time would measure them too.
double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Memory mapped from the system, written for the first time by the run that
// uses it, like the engine's blocks.
struct fresh_buffer {
    explicit fresh_buffer(std::size_t bytes)
        : size(bytes), data(static_cast<std::uint8_t*>(
                           ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {
        if (data == MAP_FAILED)
            throw std::bad_alloc();
    }
    ~fresh_buffer() { ::munmap(data, size); }
    fresh_buffer(const fresh_buffer&) = delete;
    fresh_buffer& operator=(const fresh_buffer&) = delete;
    std::size_t size;
    std::uint8_t* data;
};

// One engine run as the program makes it; returns its rate and records the
// counts, widths, arena bytes and the rise of resident memory to its peak.
struct engine_run {
    double rate = 0;
    std::uint64_t total = 0, peak_bytes = 0, arena_bytes = 0;
    std::vector<std::uint64_t> counts;
    std::vector<unsigned> widths;
};

engine_run run_engine(const std::vector<const activity_configuration*>& list, bool repeat_subtrees) {
    engine_run made;
    int gauge = 0;
    std::uint64_t reported = 0;
    const ProgressIndicator indicator{[&](int value) { gauge = value; }, 1000};
    const auto before = resident_bytes("VmRSS");
    reset_resident_peak();
    const double start = thread_seconds();
    auto generated = run_timetable_generation(
        list, indicator, [&](GenerationStatistics s) { reported = s.timetables; }, std::nullopt,
        default_storage_budget(), repeat_subtrees);
    const double seconds = thread_seconds() - start;
    const auto peak = resident_bytes("VmHWM");
    for (std::size_t i = 0; i < generated.sets.size(); ++i) {
        const auto& set = generated.sets[i];
        if (!generated.complete[i])
            throw std::runtime_error("engine run did not finish");
        made.counts.push_back(set.size());
        made.widths.push_back(set.width());
        made.total += set.size();
        made.arena_bytes += (set.size() + timetable_storage::block_slots - 1) / timetable_storage::block_slots *
                            (timetable_storage::block_slots * set.width() + timetable_storage::block_slack);
    }
    if (reported != made.total || gauge != 1000)
        throw std::runtime_error("engine run did not report its end");
    made.rate = static_cast<double>(made.total) / seconds;
    made.peak_bytes = peak > before ? peak - before : 0;
    return made;
}

void Generation(benchmark::State& state) {
    const auto& load = *workloads()[state.range(0)];
    const auto list = load.list();
    double engine_best = 0, plain_best = 0, reference_best = 0, reference_resident_best = 0;
    std::uint64_t total = 0, peak_bytes = 0, arena_bytes = 0;
    std::vector<std::uint64_t> counts;
    std::vector<unsigned> widths;
    for (auto _ : state) {
        {
            const auto run = run_engine(list, true);
            engine_best = std::max(engine_best, run.rate);
            total = run.total;
            peak_bytes = run.peak_bytes;
            arena_bytes = run.arena_bytes;
            counts = run.counts;
            widths = run.widths;
        }
        {
            const auto plain = run_engine(list, false);
            if (plain.counts != counts)
                throw std::runtime_error("the search with and without its memo disagree on a count");
            plain_best = std::max(plain_best, plain.rate);
        }
        double fresh = 0;
        double resident = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            timetable_set set(*list[i]);
            const auto space = set.space();
            kestrix::bench::reference_enumerator reference(space);
            fresh_buffer buffer(counts[i] * widths[i] + 32);
            const double start = thread_seconds();
            const auto found = reference.run(buffer.data);
            fresh += thread_seconds() - start;
            benchmark::DoNotOptimize(buffer.data);
            if (found != counts[i])
                throw std::runtime_error("reference and engine disagree on a count");
            // The same again into the now resident buffer: the enumeration
            // alone.
            const double again = thread_seconds();
            reference.run(buffer.data);
            resident += thread_seconds() - again;
            benchmark::DoNotOptimize(buffer.data);
        }
        reference_best = std::max(reference_best, static_cast<double>(total) / fresh);
        reference_resident_best = std::max(reference_resident_best, static_cast<double>(total) / resident);
    }
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        packed += counts[i] * widths[i];
    state.counters["configurations"] = static_cast<double>(list.size());
    state.counters["timetables"] = static_cast<double>(total);
    state.counters["engine_tt_per_s"] = engine_best;
    state.counters["memo_off_tt_per_s"] = plain_best;
    state.counters["reference_tt_per_s"] = reference_best;
    state.counters["ratio"] = engine_best / reference_best;
    state.counters["memo_off_ratio"] = plain_best / reference_best;
    state.counters["reference_resident_tt_per_s"] = reference_resident_best;
    state.counters["ratio_to_resident"] = engine_best / reference_resident_best;
    state.counters["packed_bytes_per_tt"] = static_cast<double>(packed) / static_cast<double>(total);
    state.counters["rss_bytes_per_tt"] = static_cast<double>(peak_bytes) / static_cast<double>(total);
    state.counters["arena_bytes_per_tt"] = static_cast<double>(arena_bytes) / static_cast<double>(total);
    state.SetLabel(load.name);
}

BENCHMARK(Generation)->DenseRange(0, 8)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
