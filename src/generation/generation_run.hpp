#pragma once
// One generation run over the configurations of a course load, at the level
// of search spaces: progress over all of them, the statistics, the limits and
// the storage budget.

#include "generation/search_progress.hpp"
#include "generation/timetable_search.hpp"
#include "generation/timetable_storage.hpp"

#include <cstdint>
#include <vector>

namespace kestrix::detail {

class generation_stats_tracker;

/// Half of the machine's physical memory.
std::uint64_t default_storage_budget();

struct generation_run_result {
    std::vector<timetable_storage> storage;
    std::vector<search_result> results;
};

/// Searches every space in order into its own storage. Progress: one subtask
/// per space, the search's levels inside. limits: one per space, the most
/// timetables that space keeps, or unlimited. storage_budget: bytes of
/// packed timetables the whole run may store; a space that reaches it stops
/// like one that reaches its limit, and the statistics record it. Any
/// exception (a stop requested through the progress callback, bad_alloc)
/// propagates and everything built is discarded.
generation_run_result run_generation(const std::vector<const search_space*>& spaces,
                                     const std::vector<std::uint64_t>& limits, const ProgressIndicator& indicator,
                                     generation_stats_tracker& stats, std::uint64_t storage_budget);

} // namespace kestrix::detail
