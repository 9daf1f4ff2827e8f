/*
 * Builds and caches the plans that let the search count progress in whole ulps instead of adding
 * doubles. make_subtree_plan finds, by repeated passes, every step value each level below a root
 * can take, rounds each to a whole number of ulps of one binade, and derives bounds on how far the
 * progress can rise or dip and how many timetables the subtree holds. subtree_plans keeps a small
 * round-robin cache of plans per position, and integer_mode checks whether one applies at the
 * current progress.
 */
#include "progress_plan.hpp"

#include "generation/search_progress.hpp"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

namespace kestrix::detail {

namespace {

constexpr std::uint64_t mantissa_top = std::uint64_t{1} << 53;
// The implicit leading bit: the significand of a normal double, with that bit, lies in [2^52,
// 2^53).
constexpr std::uint64_t mantissa_bottom = std::uint64_t{1} << 52;
/// Bounds from here on count as overflowing.
constexpr std::uint64_t saturated = std::uint64_t{1} << 62;

// An overflowing product or one above 2^62 is clamped to saturated, so later comparisons against
// saturated detect it.
std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) || product > saturated ? saturated : product;
}

} // namespace

// For biased exponent e the ulp is 2^(e - 1075); 1.0 has e = 1023, so its ulp is 2^-52.
double binade_ulp(std::uint64_t exponent) { return std::ldexp(1.0, static_cast<int>(exponent) - 1075); }

void make_subtree_plan(subtree_plan& made, const std::vector<unsigned>& counts, unsigned position,
                       double entry_step, std::uint64_t exponent) {
    const auto positions = static_cast<unsigned>(counts.size());
    made.entry_step = entry_step;
    made.exponent = exponent;
    made.usable = false;
    made.levels.assign(positions, level_steps{});
    // A level with no sections counts as one subtask, so dividing and multiplying by it stay
    // defined.
    const auto subtasks = [&](unsigned q) { return counts[q] == 0 ? 1u : counts[q]; };
    // Adds a step value to a level; false when there are too many.
    const auto state_of = [](level_steps& level, double step, std::uint8_t& state, bool& added) {
        for (unsigned i = 0; i < level.count; ++i)
            if (level.steps[i] == step) {
                state = static_cast<std::uint8_t>(i);
                return true;
            }
        if (level.count == max_step_states)
            return false;
        state = static_cast<std::uint8_t>(level.count);
        level.steps[level.count++] = step;
        added = true;
        return true;
    };
    // Every step value each level can take: closed under BeginSubtasks
    // (divide the parent's step) and EndSubtasks (multiply back).
    auto& levels = made.levels;
    std::uint8_t ignored = 0;
    bool added = false;
    // Only the root level's state is seeded; its index is not needed.
    state_of(levels[position], entry_step / subtasks(position), ignored, added);
    // Repeats until a downward pass (divide) and an upward pass (multiply) add no new step; a
    // level that would exceed max_step_states ends the plan unusable.
    for (added = true; added;) {
        added = false;
        for (unsigned q = position + 1; q < positions; ++q)
            for (unsigned i = 0; i < levels[q - 1].count; ++i)
                if (!state_of(levels[q], levels[q - 1].steps[i] / subtasks(q), levels[q].begun[i], added))
                    return;
        for (unsigned q = positions - 1; q > position; --q)
            for (unsigned i = 0; i < levels[q].count; ++i)
                if (!state_of(levels[q - 1], levels[q].steps[i] * subtasks(q), levels[q].ended[i], added))
                    return;
    }
    const double ulp = binade_ulp(exponent);
    std::vector<std::uint64_t> largest(positions, 0);
    for (unsigned q = position; q < positions; ++q) {
        auto& level = levels[q];
        for (unsigned i = 0; i < level.count; ++i) {
            const double units = level.steps[i] / ulp; // exact: ulp is a power of two
            // Steps of 2^52 ulps or more are refused; the negated test also refuses NaN.
            if (!(units < static_cast<double>(mantissa_bottom)))
                return;
            const auto whole = static_cast<std::uint64_t>(units);
            const double fraction = units - static_cast<double>(whole);
            if (fraction == 0.5)
                return; // a tie: the rounding would depend on the parity of the progress
            // Rounds to nearest, ties having been refused: 3.25 ulps gives 3, 3.75 gives 4.
            level.units[i] = whole + (fraction > 0.5 ? 1 : 0);
            level.level_units[i] = saturating_multiply(counts[q], level.units[i]);
            largest[q] = std::max(largest[q], level.units[i]);
        }
    }
    // Bottom-up: a node's subtree rises at most its count times the larger of its own step and its
    // children's rise. timetables ends as the product of the counts from position to the last
    // level; with counts {2, 3} and position 0 that is 6.
    std::uint64_t rise = saturating_multiply(counts[positions - 1], largest[positions - 1]);
    std::uint64_t timetables = counts[positions - 1];
    std::uint64_t dip = 0;
    for (unsigned q = positions - 1; q-- > position;) {
        rise = saturating_multiply(counts[q], std::max(largest[q], rise));
        timetables = saturating_multiply(counts[q], timetables);
        dip = std::max(dip, largest[q]);
    }
    made.rise = rise;
    made.dip = dip;
    made.timetables = timetables;
    // Any saturated product propagates to rise, so this also catches overflow of the bounds.
    made.usable = rise < saturated;
}

subtree_plans::subtree_plans(const std::vector<unsigned>& counts)
    : counts_(counts), plans_(counts.size()), next_plan_(counts.size(), 0) {}

const subtree_plan& subtree_plans::plan_for(unsigned position, double entry_step, std::uint64_t exponent) {
    auto& cache = plans_[position];
    for (const auto& cached : cache)
        if (cached.entry_step == entry_step && cached.exponent == exponent)
            return cached;
    // Overwrites the cache entries in turn, which is why a returned plan stays valid only until
    // the next call for that position.
    auto& made = cache[next_plan_[position]];
    next_plan_[position] = (next_plan_[position] + 1) % cached_plans;
    make_subtree_plan(made, counts_, position, entry_step, exponent);
    return made;
}

const subtree_plan* subtree_plans::integer_mode(unsigned position, const search_progress& progress,
                                                std::uint64_t stop_left, std::uint64_t& units) {
    const double start = progress.progress();
    // Progress must be a normal double; zero, subnormals and NaN are refused.
    if (!(start >= DBL_MIN))
        return nullptr;
    const auto bits = std::bit_cast<std::uint64_t>(start);
    const auto exponent = bits >> 52;
    const auto& made = plan_for(position, progress.step(), exponent);
    if (!made.usable || made.timetables > stop_left)
        return nullptr;
    // The full significand: progress equals at times the binade's ulp.
    const std::uint64_t at = (bits & (mantissa_bottom - 1)) | mantissa_bottom;
    // The dip must not take the progress below the binade's bottom, nor the rise up to its top, or
    // the ulp would change.
    if (at - mantissa_bottom < made.dip || mantissa_top - at <= made.rise)
        return nullptr;
    const double ulp = binade_ulp(exponent);
    const int last = progress.last();
    // The report at the start and the highest possible one must both give the indicator's last
    // value; reports never decrease in between.
    if (progress.value(start) != last || progress.value(static_cast<double>(at + made.rise) * ulp) != last)
        return nullptr;
    units = at;
    return &made;
}

} // namespace kestrix::detail
