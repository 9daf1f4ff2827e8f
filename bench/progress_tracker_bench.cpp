// Cost of one progress report at a candidate of a search: the tracker over
// the filtering indicator of range 1000, as timetable generation uses it,
// next to the bare arithmetic of a loop that only adds up the fraction.

#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/progress_indicator.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr unsigned outer_count = 100;
constexpr unsigned inner_count = 10000;

void BM_TrackerReports(benchmark::State& state) {
    int callbacks = 0;
    const kestrix::detail::ProgressIndicator indicator{[&](int) { ++callbacks; }, 1000};
    for (auto _ : state) {
        vorel::mediator::subtaskable_progress_tracker tracker{vorel::mediator::EfficientProgressIndicator(indicator)};
        tracker.BeginSubtasks(outer_count);
        for (unsigned outer = 0; outer < outer_count; ++outer) {
            tracker.BeginSubtasks(inner_count);
            for (unsigned inner = 0; inner < inner_count; ++inner)
                tracker.CompleteSubtask();
            tracker.EndSubtasks();
            tracker.CompleteSubtask();
        }
        tracker.EndSubtasks();
        benchmark::DoNotOptimize(callbacks);
    }
    state.SetItemsProcessed(state.iterations() * outer_count * (inner_count + 1));
}

// Reference: the same loop adding the fraction and truncating it, without
// the tracker's levels or the filter.
void BM_ReferenceLoop(benchmark::State& state) {
    for (auto _ : state) {
        double progress = 0.0;
        const double step = 1.0 / (outer_count * inner_count);
        int value = 0;
        for (unsigned i = 0; i < outer_count * (inner_count + 1); ++i) {
            progress += step;
            value = static_cast<int>(progress * 1000);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * outer_count * (inner_count + 1));
}

} // namespace

BENCHMARK(BM_TrackerReports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
