#pragma once
// A test-only generation run that follows the search as it is defined,
// step by step: a slot for every partial timetable, copied and written
// candidate by candidate, a conflict test that walks every earlier position,
// one CompleteSubtask per candidate on the real progress tracker, one count
// per timetable on the statistics tracker, the free list and compaction of
// a plain arena. The engine must reproduce all of it exactly.

#include "generation/timetable_search.hpp"

#include "vorel/core/progress_indicator.hpp"

#include <cstdint>
#include <vector>

namespace kestrix::detail {
class generation_stats_tracker;
}

namespace kestrix::test {

struct reference_run {
    /// Per space, the packed timetables in storage order.
    std::vector<std::vector<std::vector<std::uint8_t>>> storage;
    std::vector<detail::search_result> results;
    /// Per space, the tracker's fraction once the space's subtask completed.
    std::vector<double> progress;
};

reference_run run_reference_generation(const std::vector<const detail::search_space*>& spaces,
                                       const std::vector<std::uint64_t>& limits,
                                       const detail::ProgressIndicator& indicator,
                                       detail::generation_stats_tracker& stats, std::uint64_t storage_budget);

} // namespace kestrix::test
