/*
 * Runs the searches of a generation one search space at a time, each into its own storage. It
 * divides a byte budget among them and feeds one shared progress reporter and statistics tracker.
 */
#include "generation/generation_run.hpp"

#include "generation_stats_tracker.hpp"
#include "kestrix/memory_budget.hpp"

#include <stdexcept>

namespace kestrix::detail {

// Half of usable_memory, the memory this process can have now.
std::uint64_t default_storage_budget() { return usable_memory() / 2; }

generation_run_result run_generation(const std::vector<const search_space*>& spaces,
                                     const std::vector<std::uint64_t>& limits, const ProgressIndicator& indicator,
                                     generation_stats_tracker& stats, std::uint64_t storage_budget) {
    if (limits.size() != spaces.size())
        throw std::logic_error("run_generation: one limit per search space");
    generation_run_result run;
    search_progress progress(indicator);
    const auto count = static_cast<unsigned>(spaces.size());
    progress.begin(count);
    std::uint64_t stored_bytes = 0;
    for (unsigned i = 0; i < count; ++i) {
        const auto& space = *spaces[i];
        // An equal share of what is left for each space still to come: what
        // one leaves unused goes to the next, and none can starve the rest.
        const std::uint64_t left = storage_budget > stored_bytes ? storage_budget - stored_bytes : 0;
        // With 900 bytes over three spaces, the first may use 300; if it stores 100, the second
        // may use 400 of the 800 left.
        const std::uint64_t share = left / (count - i);
        // room counts timetables, not bytes; a width of 0 stores nothing and gets no limit.
        const std::uint64_t room = space.width == 0 ? unlimited : share / space.width;
        auto& storage = run.storage.emplace_back(space.width);
        const auto result = search_timetables(space, limits[i], room, storage, progress, stats);
        if (result == search_result::budget_reached)
            stats.set_storage_budget_reached();
        stored_bytes += storage.size() * space.width;
        run.results.push_back(result);
        progress.complete();
    }
    progress.finish(count);
    return run;
}

} // namespace kestrix::detail
