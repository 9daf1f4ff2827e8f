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

/// Half of the memory this process may use now (usable_memory: available
/// memory, the address-space, data and control group limits), so that the
/// other half is left for sorting and for everything else.
std::uint64_t default_storage_budget();

struct generation_run_result {
    std::vector<timetable_storage> storage;
    std::vector<search_result> results;
};

/// Searches every space in order into its own storage. Progress: one subtask
/// per space, the search's levels inside. limits: one per space, the most
/// timetables that space keeps, or unlimited. storage_budget: bytes of
/// packed timetables the whole run may store, shared out: each space may
/// take an equal share of what the spaces before it left (so a space whose
/// timetables would fill the whole budget leaves the later ones theirs). A
/// space that reaches its share stops like one that reaches its limit, and
/// the statistics record it. Any
/// exception (a stop requested through the progress callback, bad_alloc)
/// propagates and everything built is discarded.
generation_run_result run_generation(const std::vector<const search_space*>& spaces,
                                     const std::vector<std::uint64_t>& limits, const ProgressIndicator& indicator,
                                     generation_stats_tracker& stats, std::uint64_t storage_budget);

} // namespace kestrix::detail
