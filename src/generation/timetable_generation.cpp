/*
 * Generates the timetables of several configurations in one run. It first checks that there is one
 * limit per configuration. It then builds a set for each configuration and copies that set's
 * search space. All the spaces are passed to run_generation together. Each set then takes back its
 * storage, together with a flag saying whether its search was complete. run_timetable_generation
 * wraps this call and sends the statistics report once generation has finished.
 */
#include "generation/timetable_generation.hpp"

#include "generation/activity_configuration.hpp"
#include "generation/generation_run.hpp"
#include "generation_stats_tracker.hpp"
#include "vorel/core/error.hpp"

#include <string>

namespace kestrix::detail {

namespace {

// Caps the timetables of any one set at 2^32.
constexpr std::uint64_t max_set_size = std::uint64_t{1} << 32;

} // namespace

generated_timetables generate_timetable_sets(const std::vector<const activity_configuration*>& configurations,
                                             const std::vector<unsigned>& limits,
                                             const ProgressIndicator& indicator, generation_stats_tracker& stats,
                                             std::uint64_t storage_budget, bool repeat_subtrees) {
    if (limits.size() != configurations.size())
        throw vorel::mediator::error_t("Invalid number of timetable limits. Expected " +
                                           std::to_string(configurations.size()) + ", got " +
                                           std::to_string(limits.size()),
                                       "unknown", "generate_timetables");
    generated_timetables generated;
    // The search spaces point at the sets' conflict caches: no set moves
    // once built.
    generated.sets.reserve(configurations.size());
    std::vector<search_space> spaces;
    // Reserving keeps every pushed space in place, so the addresses in space_pointers stay valid.
    spaces.reserve(configurations.size());
    std::vector<const search_space*> space_pointers;
    std::vector<std::uint64_t> set_limits;
    for (std::size_t i = 0; i < configurations.size(); ++i) {
        spaces.push_back(generated.sets.emplace_back(*configurations[i]).space());
        spaces.back().repeat_subtrees = repeat_subtrees;
        space_pointers.push_back(&spaces.back());
        // A limit of 0 means unlimited; any limit is still capped at max_set_size.
        set_limits.push_back(std::min<std::uint64_t>(limits[i] == 0 ? unlimited : limits[i], max_set_size));
    }
    // The results and storage come back indexed in configuration order.
    auto run = run_generation(space_pointers, set_limits, indicator, stats, storage_budget);
    for (std::size_t i = 0; i < configurations.size(); ++i) {
        // Any result other than complete, such as a reached limit or budget, marks the set
        // incomplete while keeping what was stored.
        const bool complete = run.results[i] == search_result::complete;
        generated.sets[i].set_timetables(std::move(run.storage[i]), complete);
        generated.complete.push_back(complete);
    }
    return generated;
}

generated_timetables run_timetable_generation(const std::vector<const activity_configuration*>& configurations,
                                              const ProgressIndicator& indicator,
                                              std::function<void(GenerationStatistics)> statistics,
                                              const std::optional<std::vector<unsigned>>& limits,
                                              std::uint64_t storage_budget, bool repeat_subtrees) {
    generation_stats_tracker stats(std::move(statistics));
    // Without limits, every configuration gets 0, which means unlimited.
    auto generated = generate_timetable_sets(configurations,
                                             limits ? *limits : std::vector<unsigned>(configurations.size(), 0),
                                             indicator, stats, storage_budget, repeat_subtrees);
    // Sends the final report only after every set has taken its timetables.
    stats.report();
    return generated;
}

} // namespace kestrix::detail
