// Sorting the timetables of a sample-data configuration (about half a
// million timetables): the first sort, which scores every timetable, and a
// later sort by other criteria, next to a reference pass that only reads the
// section chosen at every position of every timetable (the least any
// scoring has to do). Prints timetables per second of each and the bytes the
// sorter keeps per timetable.
#include "generation/activity_configuration.hpp"
#include "generation/generation_stats_tracker.hpp"
#include "generation/timetable_generation.hpp"
#include "kestrix/sort_criteria.hpp"
#include "sorting/timetable_sort.hpp"
#include "timetable_manager/course_timetables.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kestrix::detail;

struct sample_set {
    std::shared_ptr<const course_timetables> data;
    activity_configuration configuration;
    std::unique_ptr<timetable_set> set;
};

// Fall: AFS171H1, AQS181H1, CEL112H1; spring: ARV103H1; full year:
// AQS106Y1, CHX104Y1.
sample_set& sample() {
    static sample_set made = [] {
        sample_set s;
        s.data = std::make_shared<const course_timetables>(course_timetables::from_disk, KESTRIX_SAMPLE_DATA_DIR);
        const auto& session = s.data->study_sessions().front();
        std::vector<const activity*> activities;
        for (const char* key : {"AFS171H1", "AQS181H1", "ARV103H1", "CEL112H1", "AQS106Y1", "CHX104Y1"})
            activities.push_back(&session.find_activity(key));
        s.configuration = make_activity_configuration({{"AFS171H1", session_type::fall},
                                                       {"AQS181H1", session_type::fall},
                                                       {"ARV103H1", session_type::spring},
                                                       {"CEL112H1", session_type::fall},
                                                       {"AQS106Y1", session_type::full_year},
                                                       {"CHX104Y1", session_type::full_year}},
                                                      activities);
        generation_stats_tracker stats(nullptr);
        auto generated =
            generate_timetable_sets({&s.configuration}, {0}, {[](int) {}, 1000}, stats, std::uint64_t{1} << 32);
        s.set = std::make_unique<timetable_set>(std::move(generated.sets.at(0)));
        return s;
    }();
    return made;
}

const ProgressIndicator gauge{[](int value) { benchmark::DoNotOptimize(value); }, 1000};

void ReferenceReadEveryChoice(benchmark::State& state) {
    auto& set = *sample().set;
    const auto positions = static_cast<unsigned>(set.cache().positions().size());
    for (auto _ : state) {
        unsigned sum = 0;
        for (std::uint64_t t = 0; t < set.size(); ++t)
            for (unsigned p = 0; p < positions; ++p)
                sum += set.section_index(t, p);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["timetables"] = static_cast<double>(set.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.size()));
}
BENCHMARK(ReferenceReadEveryChoice)->Unit(benchmark::kMillisecond);

void FirstSortScoresEveryTimetable(benchmark::State& state) {
    auto& set = *sample().set;
    for (auto _ : state) {
        state.PauseTiming();
        set.scores() = {};
        set.order() = {};
        state.ResumeTiming();
        sort_timetables(set, {more_days_off, less_morning_classes}, gauge);
    }
    state.counters["timetables"] = static_cast<double>(set.size());
    state.counters["kept_bytes_per_timetable"] =
        static_cast<double>(set.scores().capacity() * sizeof(timetable_score) +
                            set.order().capacity() * sizeof(std::uint32_t)) /
        static_cast<double>(set.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.size()));
}
BENCHMARK(FirstSortScoresEveryTimetable)->Unit(benchmark::kMillisecond);

void LaterSortReordersOnly(benchmark::State& state) {
    auto& set = *sample().set;
    sort_timetables(set, {more_days_off}, gauge);
    bool flip = false;
    for (auto _ : state) {
        if (flip)
            sort_timetables(set, {less_long_stretches, less_evening_classes}, gauge);
        else
            sort_timetables(set, {more_balance_between_days, less_long_breaks}, gauge);
        flip = !flip;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.size()));
}
BENCHMARK(LaterSortReordersOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
