#pragma once
// The depth-first search that stores every clash-free timetable of one
// activity configuration.
//
// For a newcomer: the search is defined step by step (search_timetables
// below) and must reproduce that definition exactly, down to every progress
// value and statistics report; it is fast because it never walks it step by
// step where nothing can be observed. Three files share the work:
//   timetable_search.cpp  the depth-first search: forward checking over
//                         bit masks, slots, limits and the budget; it walks
//                         step by step near the progress values that are
//                         passed on, and hands every other subtree to the
//                         integer mode;
//   progress_plan.hpp     the exact integer-mode progress plan: the few step
//                         values of every level below a subtree as states
//                         with their whole ulps, and the test whether a
//                         subtree can pass any value on;
//   subtree_memo.hpp      the memo of steady walks (integer mode with every
//                         slot from the free list): recent subtrees of a few
//                         deep levels, repeated by copying their timetables.
// search_progress.hpp does the tracker's arithmetic, and asks the indicator
// itself (EfficientProgressIndicator::value) which integer a fraction is.
//
// Exactness is guarded by tests/core/generation/timetable_search_test.cpp,
// which compares whole runs (storage order, progress values and statistics
// reports in their interleaving, results) with the step-by-step reference of
// tests/core/generation/reference_generation.cpp on random, deep and wide
// spaces, across block boundaries, statistics reports and stops; by
// SearchProgress.AdvanceIsRepeatedAddition there; and by
// TimetableGeneration.FindsWhatBruteForceFindsOnRandomCourseLoads.

#include "generation/sequence_configuration.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace kestrix::detail {

class conflict_cache;
class generation_stats_tracker;
class search_progress;
class timetable_storage;

/// One configuration as the search sees it: the section count of every
/// position, the packed layout, and the conflicts between sections.
struct search_space {
    std::vector<unsigned> values;
    std::vector<sequence_configuration::range_type> ranges;
    unsigned width = 0;
    const conflict_cache* cache = nullptr;
    /// Whether the search repeats recent subtrees from its memo
    /// (subtree_memo.hpp) instead of searching them again. Either way it
    /// stores and reports the same; without the memo it is the plain search,
    /// which the generation benchmark measures on its own.
    bool repeat_subtrees = true;
};

enum class search_result { complete, limit_reached, budget_reached };

/// No limit on the timetables of a configuration, or room for any number.
inline constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

/// Stores every timetable of space into storage (which must be empty and of
/// the space's width) and compacts it.
///
/// The timetables are those of a depth-first search that tries the sections
/// of every position in order, skips a section that conflicts with one
/// chosen before, takes a slot for every partial timetable and gives it back
/// afterwards; the storage order after compaction, the progress reported
/// (one subtask level per position, one subtask per section) and the
/// statistics (every timetable counted) are exactly those of that search.
/// It finds the same timetables by forward checking and computes the slots
/// and the progress arithmetic without materialising partial timetables.
///
/// limit: the most timetables this configuration keeps (a limit of N keeps
/// exactly N), or unlimited. room: how many more timetables the run's storage
/// budget admits. When either is reached the search stops there: the
/// remaining candidates count as passed over for progress, the slots of the
/// open levels are given back, and the storage keeps what was found.
search_result search_timetables(const search_space& space, std::uint64_t limit, std::uint64_t room,
                                timetable_storage& storage, search_progress& progress,
                                generation_stats_tracker& stats);

} // namespace kestrix::detail
