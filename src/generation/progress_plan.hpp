#pragma once
// The exact progress plan of the timetable search's integer mode.
//
// The search reports progress with the tracker's floating-point arithmetic
// (search_progress). Inside one binade of the progress every addition of a
// step adds the same whole number of ulps (unless the step is an odd
// half-ulp multiple). The steps themselves depend only on the step a subtree
// is entered with and on when nodes begin and end, not on the progress, and
// take very few values per level (EndSubtasks multiplies back what
// BeginSubtasks divided, give or take an ulp that settles after one or two
// subtrees). A plan lists those values per level as states, with the whole
// ulps each adds and the transitions BeginSubtasks and EndSubtasks make, so
// that a subtree's progress becomes integer arithmetic. Its reports never
// decrease (EndSubtasks subtracts what the next CompleteSubtask adds back,
// with nothing reported between), so if its highest possible report gives
// the indicator the value it already has, nothing in it is passed on and the
// search may walk it without any floating-point operation.

#include <array>
#include <cstdint>
#include <vector>

namespace kestrix::detail {

class search_progress;

/// Step values a level can take below one subtree root, at most.
inline constexpr unsigned max_step_states = 8;

/// The steps of one level below the root of an integer-mode subtree: every
/// value the tracker's step can take there, as a state, with its addition in
/// ulps of the binade and the transitions BeginSubtasks and EndSubtasks make.
struct level_steps {
    unsigned count = 0;
    std::array<double, max_step_states> steps{};
    /// Adding the step adds exactly this many ulps.
    std::array<std::uint64_t, max_step_states> units{};
    /// units times the level's section count: a whole level of additions.
    std::array<std::uint64_t, max_step_states> level_units{};
    /// The state of a node of this level begun by a parent in state i.
    std::array<std::uint8_t, max_step_states> begun{};
    /// The state of the parent after a node of this level ended in state i.
    std::array<std::uint8_t, max_step_states> ended{};
};

/// What is needed to run the subtree under a node of one level in integer
/// arithmetic; valid for one step on entry and one binade of the progress.
struct subtree_plan {
    double entry_step = -1;
    std::uint64_t exponent = 0;
    bool usable = false;
    /// Per level from the node's on.
    std::vector<level_steps> levels;
    /// Bounds: the most the progress can rise in the subtree, the most it
    /// dips below where it was (EndSubtasks subtracts a step before the next
    /// CompleteSubtask adds it back), and the most timetables it holds.
    std::uint64_t rise = 0;
    std::uint64_t dip = 0;
    std::uint64_t timetables = 0;
};

/// The plan of a subtree whose root is a node of position, entered with
/// entry_step while the progress lies in the binade of exponent (its biased
/// exponent bits), for a search space of the given section counts. Not
/// usable when a level has more step values than max_step_states, a step is
/// too large for the binade or rounds on a tie, or the bounds overflow.
void make_subtree_plan(subtree_plan& made, const std::vector<unsigned>& counts, unsigned position,
                       double entry_step, std::uint64_t exponent);

/// The ulp of the binade of exponent: 2^(exponent - 1023 - 52).
double binade_ulp(std::uint64_t exponent);

/// The last few plans made for each position of one search.
class subtree_plans {
public:
    /// counts: the section count of every position; must outlive the plans.
    explicit subtree_plans(const std::vector<unsigned>& counts);

    /// The plan of the subtree about to be entered at position when it can
    /// be walked in integer mode from where progress stands: a usable plan,
    /// no more timetables than stop_left, room in the binade for its dip and
    /// rise, and no value passed on from its start to its highest possible
    /// report. Then units holds the progress in ulps of its binade. Null
    /// otherwise. The plan stays valid until the next call for position.
    const subtree_plan* integer_mode(unsigned position, const search_progress& progress, std::uint64_t stop_left,
                                     std::uint64_t& units);

private:
    static constexpr unsigned cached_plans = 4;

    const subtree_plan& plan_for(unsigned position, double entry_step, std::uint64_t exponent);

    const std::vector<unsigned>& counts_;
    std::vector<std::array<subtree_plan, cached_plans>> plans_;
    std::vector<unsigned> next_plan_;
};

} // namespace kestrix::detail
