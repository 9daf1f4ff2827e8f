#pragma once
// Generating the timetable sets of a course load's selected configurations.

#include "generation/timetable_set.hpp"
#include "kestrix/generation_statistics.hpp"

#include "vorel/core/progress_indicator.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kestrix::detail {

class activity_configuration;
class generation_stats_tracker;

struct generated_timetables {
    /// One per configuration, in the given order.
    std::vector<timetable_set> sets;
    /// Per set: false when it stopped at its limit or at the storage budget.
    std::vector<bool> complete;
};

/// The timetables of every configuration (each locked and outliving the
/// sets), in order.
///
/// limits: one per configuration; 0 means no limit, N keeps at most N
/// timetables of that configuration (limits count per configuration, not
/// over the run). A configuration stopped by its limit keeps what it found,
/// is marked incomplete, and the run goes on with the next one.
/// storage_budget: bytes of packed timetables the run may store, over all
/// configurations, each taking at most an equal share of what the ones
/// before it left (run_generation); a configuration that reaches its share
/// stops like one that reaches its limit, and the statistics record it
/// (memory_shortage_text says so to the student). A set also stops at 2^32
/// timetables (its display order holds 4-byte indices).
///
/// Progress: one subtask per configuration, one level per position inside
/// it. Statistics are counted over the run, through stats. Throws error_t
/// ("generate_timetables") when the number of limits is wrong, before
/// anything else; any exception during the run (a stop requested through
/// the progress indicator, bad_alloc) discards everything built and
/// propagates.
///
/// repeat_subtrees: whether the search repeats recent subtrees from its memo
/// (search_space::repeat_subtrees); the sets, progress and statistics are
/// the same either way. Off only to measure the plain search.
generated_timetables generate_timetable_sets(const std::vector<const activity_configuration*>& configurations,
                                             const std::vector<unsigned>& limits,
                                             const ProgressIndicator& indicator, generation_stats_tracker& stats,
                                             std::uint64_t storage_budget, bool repeat_subtrees = true);

/// A whole generation run as the course load performs it: creates the
/// statistics tracker (which reports at once), generates with the given
/// limits (all 0 when none are given), and reports once more at the end. On
/// an exception nothing is reported again.
generated_timetables run_timetable_generation(const std::vector<const activity_configuration*>& configurations,
                                              const ProgressIndicator& indicator,
                                              std::function<void(GenerationStatistics)> statistics,
                                              const std::optional<std::vector<unsigned>>& limits,
                                              std::uint64_t storage_budget, bool repeat_subtrees = true);

} // namespace kestrix::detail
