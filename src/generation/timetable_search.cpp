#include "generation/timetable_search.hpp"

#include "generation/conflict_cache.hpp"
#include "generation/generation_stats_tracker.hpp"
#include "generation/search_progress.hpp"
#include "generation/timetable_limit_exceeded.hpp"
#include "generation/timetable_storage.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstring>
#include <stdexcept>

namespace kestrix::detail {

namespace {

constexpr unsigned max_pattern_words = 4; // 255 bits
constexpr std::uint64_t mantissa_top = std::uint64_t{1} << 53;
constexpr std::uint64_t mantissa_bottom = std::uint64_t{1} << 52;
constexpr std::uint64_t saturated = std::uint64_t{1} << 62;

// Calls f(index) for every set bit of count words, in increasing order. Each
// word is read once, before its bits are visited.
template <typename F>
[[gnu::always_inline]] inline void for_each_bit(const std::uint64_t* words, unsigned count, F&& f) {
    for (unsigned w = 0; w < count; ++w)
        for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
            f(w * 64 + static_cast<unsigned>(std::countr_zero(bits)));
}

std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) || product > saturated ? saturated : product;
}

// The steps of one level below the root of an integer-mode subtree: every
// value the tracker's step can take there, as a state, with its addition in
// ulps of the binade and the transitions BeginSubtasks and EndSubtasks make.
constexpr unsigned max_step_states = 8;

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

// What is needed to run the subtree under a node of one level in integer
// arithmetic; valid for one step on entry and one binade of the progress.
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

constexpr unsigned cached_plans = 4;

// The subtrees of the nodes four positions before the last are few in kind:
// what a node's subtree adds to the progress, the state it ends in and its
// timetables depend only on the candidates left at those four positions and
// the node's step state, which repeat across millions of nodes. A small
// two-way memo keeps the outcome of subtrees with few timetables.
constexpr unsigned memo_bits = 10; // entries, in pairs: two ways per set; small enough for the L2 cache
constexpr unsigned memo_timetables = 16;

constexpr std::array<std::uint64_t, 4> memo_multipliers{0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                                       0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull};

// One cache line per entry; the timetables are kept apart and read only on
// a hit that has some.
struct alignas(64) memo_entry {
    /// The key: the node's step, the binade (everything below follows from
    /// these two), and the candidates of the four positions. An exponent of
    /// 0 marks an empty entry (the progress is never that small there).
    double step = 0;
    std::array<std::uint64_t, 4> key{};
    std::uint16_t exponent = 0;
    std::uint8_t count = 0;
    /// Used more recently than the other entry of its set.
    bool recent = false;
    std::uint64_t units = 0;
    double final_step = 0;
};

// The search as defined: positions in order, sections of each in order, a
// conflicting section skipped, a slot acquired for every partial timetable
// and released after its subtree, one progress subtask level per position
// and one subtask per section, every timetable counted for the statistics.
//
// Forward checking finds the same candidates: row d of masks holds, for every
// position q >= d, the sections of q that conflict with none of the sections
// chosen at the positions before d, so the candidates of level d are the set
// bits of position d's words in row d. Choosing section i at position d ANDs
// row d with the precomputed compatibility row of (d, i) to give row d + 1.
//
// Progress is the tracker's floating-point arithmetic. Inside one binade of
// the progress every addition of a step adds the same whole number of ulps
// (unless the step is an odd half-ulp multiple). The steps themselves depend
// only on the entry step and on when nodes begin and end, not on the
// progress, and take very few values per level (EndSubtasks multiplies back
// what BeginSubtasks divided, give or take an ulp that settles after one or
// two subtrees). So once those values are known as states, a subtree is
// integer arithmetic: its reports never decrease (EndSubtasks subtracts what
// the next CompleteSubtask adds back, with nothing reported between), and if
// its highest possible report gives the indicator the value it already has,
// nothing in it is passed on. Such subtrees are walked without any
// floating-point operation; the others, near the values that are passed on,
// step by step.
template <unsigned Words>
class search {
public:
    search(const search_space& space, std::uint64_t limit, std::uint64_t room, timetable_storage& storage,
           search_progress& progress, generation_stats_tracker& stats);

    search_result run();

private:
    std::uint64_t* mask(unsigned level) { return masks_.data() + std::size_t{level} * mask_width_; }
    std::uint64_t* prefix(unsigned level) { return prefixes_.data() + std::size_t{level} * Words; }
    const std::uint64_t* compatible(unsigned position, unsigned section) const {
        return compatible_.data() + compatible_start_[position] +
               std::size_t{section} * (mask_width_ - word_offset_[position + 1]);
    }
    const std::uint64_t* pattern(unsigned position, unsigned section) const {
        return patterns_.data() + (pattern_start_[position] + section) * Words;
    }

    void level(unsigned position);
    void leaf_level(unsigned position);
    void store_leaves(unsigned position, const std::uint64_t* allowed, unsigned from, unsigned to, unsigned done);
    [[gnu::always_inline]] void choose(unsigned position, unsigned section);
    void unwind();

    bool try_subtree(unsigned position);
    void plan(subtree_plan& plan, unsigned position, double entry_step, std::uint64_t exponent);
    const subtree_plan& plan_for(unsigned position, double entry_step, std::uint64_t exponent);
    unsigned walk(unsigned position, unsigned state);
    unsigned steady_walk(unsigned root, unsigned root_state);
    void walk_leaves(const std::uint64_t* allowed, unsigned words, const std::uint64_t* before);

    void store(const std::uint64_t* before, const std::uint64_t* section_bits) {
        bool appended = false;
        std::uint8_t* slot = storage_.acquire_for_writing(appended);
        std::array<std::uint64_t, Words> packed;
        for (unsigned k = 0; k < Words; ++k)
            packed[k] = before[k] | section_bits[k];
        if (appended)
            std::memcpy(slot, packed.data(), Words * 8); // the slack after the block takes the excess
        else
            std::memcpy(slot, packed.data(), width_);
        ++count_;
        if (++pending_ == stats_due_) {
            stats_.add_timetables(pending_);
            pending_ = 0;
            stats_due_ = stats_.until_next_report();
        }
    }

    unsigned positions_;
    unsigned width_;
    std::vector<unsigned> counts_;
    std::vector<unsigned> word_offset_;
    std::vector<unsigned> words_;
    unsigned mask_width_;
    std::vector<std::uint64_t> masks_;
    std::vector<std::uint64_t> compatible_;
    std::vector<std::size_t> compatible_start_;
    std::vector<std::uint64_t> patterns_;
    std::vector<std::size_t> pattern_start_;
    std::vector<std::uint64_t> prefixes_;
    std::vector<unsigned> candidate_;
    std::vector<std::uint64_t> slot_;
    std::vector<std::array<subtree_plan, cached_plans>> plans_;
    std::vector<memo_entry> memo_;
    /// memo_timetables per entry: the timetables' bits of the four positions.
    std::vector<std::array<std::uint64_t, Words>> memo_timetables_;
    std::vector<unsigned> next_plan_;
    const subtree_plan* walking_ = nullptr;
    /// The progress in ulps of the binade while walking.
    std::uint64_t units_ = 0;

    std::uint64_t limit_;
    std::uint64_t stop_left_;
    std::uint64_t count_ = 0;
    std::uint64_t pending_ = 0;
    std::uint64_t stats_due_ = 0;
    unsigned stop_candidate_ = 0;
    search_result result_ = search_result::complete;

    timetable_storage& storage_;
    search_progress& progress_;
    generation_stats_tracker& stats_;
};

template <unsigned Words>
search<Words>::search(const search_space& space, std::uint64_t limit, std::uint64_t room, timetable_storage& storage,
                      search_progress& progress, generation_stats_tracker& stats)
    : positions_(static_cast<unsigned>(space.values.size())), width_(space.width), counts_(space.values),
      limit_(limit), stop_left_(std::min(limit, room)), storage_(storage), progress_(progress), stats_(stats) {
    const auto& cache = *space.cache;
    mask_width_ = cache.row_width();
    for (unsigned p = 0; p < positions_; ++p) {
        word_offset_.push_back(cache.word_offset(p));
        words_.push_back((counts_[p] + 63) / 64);
    }
    word_offset_.push_back(mask_width_);

    masks_.assign(std::size_t{positions_ + 1} * mask_width_, 0);
    for (unsigned p = 0; p < positions_; ++p)
        for (unsigned i = 0; i < counts_[p]; ++i)
            masks_[word_offset_[p] + i / 64] |= std::uint64_t{1} << (i % 64);

    for (unsigned p = 0; p + 1 < positions_; ++p) {
        compatible_start_.push_back(compatible_.size());
        for (unsigned i = 0; i < counts_[p]; ++i) {
            const std::uint64_t* row = cache.row_words(p, i);
            for (unsigned w = word_offset_[p + 1]; w < mask_width_; ++w)
                compatible_.push_back(~row[w]);
        }
    }

    for (unsigned p = 0; p < positions_; ++p) {
        pattern_start_.push_back(patterns_.size() / Words);
        for (unsigned i = 0; i < counts_[p]; ++i) {
            std::array<std::uint8_t, 8 * max_pattern_words> bytes{};
            write_packed_index(bytes.data(), space.ranges[p], i);
            std::array<std::uint64_t, max_pattern_words> words{};
            std::memcpy(words.data(), bytes.data(), bytes.size());
            patterns_.insert(patterns_.end(), words.begin(), words.begin() + Words);
        }
    }
    prefixes_.assign(std::size_t{positions_ + 1} * Words, 0);
    candidate_.assign(positions_, 0);
    slot_.assign(positions_, 0);
    plans_.resize(positions_);
    next_plan_.assign(positions_, 0);
    storage_.reserve_free_slots(positions_);
}

template <unsigned Words>
search_result search<Words>::run() {
    stats_due_ = stats_.until_next_report();
    const auto root = storage_.acquire();
    if (positions_ == 0) {
        // The root is the one timetable of a configuration without meetings.
        if (stop_left_ == 0) {
            result_ = limit_ == 0 ? search_result::limit_reached : search_result::budget_reached;
            storage_.release(root);
        } else {
            count_ = 1;
            stats_.add_timetables(1);
        }
        return result_;
    }
    try {
        level(0);
    } catch (const timetable_limit_exceeded&) {
        unwind();
    }
    storage_.release(root);
    if (pending_ > 0)
        stats_.add_timetables(pending_);
    storage_.compact();
    return result_;
}

template <unsigned Words>
inline void search<Words>::choose(unsigned position, unsigned section) {
    const std::uint64_t* from = mask(position);
    std::uint64_t* to = mask(position + 1);
    const std::uint64_t* row = compatible(position, section);
    const unsigned first = word_offset_[position + 1];
    for (unsigned w = first; w < mask_width_; ++w)
        to[w] = from[w] & row[w - first];
    const std::uint64_t* before = prefix(position);
    std::uint64_t* after = prefix(position + 1);
    const std::uint64_t* bits = pattern(position, section);
    for (unsigned w = 0; w < Words; ++w)
        after[w] = before[w] | bits[w];
}

template <unsigned Words>
void search<Words>::level(unsigned position) {
    const unsigned count = counts_[position];
    progress_.begin(count);
    if (position + 1 == positions_) {
        leaf_level(position);
        progress_.end(count);
        return;
    }
    unsigned done = 0;
    for_each_bit(mask(position) + word_offset_[position], words_[position], [&](unsigned section) {
        progress_.complete_many(section - done);
        candidate_[position] = section;
        slot_[position] = storage_.acquire();
        choose(position, section);
        if (!try_subtree(position + 1))
            level(position + 1);
        storage_.release(slot_[position]);
        progress_.complete();
        done = section + 1;
    });
    progress_.complete_many(count - done);
    progress_.end(count);
}

template <unsigned Words>
void search<Words>::leaf_level(unsigned position) {
    const unsigned count = counts_[position];
    const std::uint64_t* allowed = mask(position) + word_offset_[position];
    unsigned done = 0;
    for (;;) {
        const auto until = progress_.completes_until_report(count - done);
        const unsigned to = until == 0 ? count : done + static_cast<unsigned>(until);
        store_leaves(position, allowed, done, to, done);
        if (until == 0) {
            progress_.skip(count - done);
            return;
        }
        progress_.skip(until - 1);
        progress_.complete();
        done = to;
    }
}

template <unsigned Words>
void search<Words>::store_leaves(unsigned position, const std::uint64_t* allowed, unsigned from, unsigned to,
                                 unsigned done) {
    if (from >= to)
        return;
    const std::uint64_t* before = prefix(position);
    for (unsigned w = from / 64; w * 64 < to; ++w) {
        std::uint64_t bits = allowed[w];
        if (w * 64 < from)
            bits &= ~std::uint64_t{0} << (from % 64);
        if (w * 64 + 64 > to)
            bits &= (std::uint64_t{1} << (to % 64)) - 1;
        for (; bits != 0; bits &= bits - 1) {
            const unsigned section = w * 64 + static_cast<unsigned>(std::countr_zero(bits));
            if (stop_left_ == 0) {
                progress_.skip(section - done);
                stop_candidate_ = section;
                result_ = count_ == limit_ ? search_result::limit_reached : search_result::budget_reached;
                throw timetable_limit_exceeded();
            }
            --stop_left_;
            store(before, pattern(position, section));
        }
    }
}

template <unsigned Words>
void search<Words>::unwind() {
    const unsigned last = positions_ - 1;
    progress_.complete_many(counts_[last] - stop_candidate_);
    progress_.end(counts_[last]);
    for (unsigned p = last; p-- > 0;) {
        storage_.release(slot_[p]);
        progress_.complete_many(counts_[p] - candidate_[p]);
        progress_.end(counts_[p]);
    }
}

template <unsigned Words>
void search<Words>::plan(subtree_plan& made, unsigned position, double entry_step, std::uint64_t exponent) {
    made.entry_step = entry_step;
    made.exponent = exponent;
    made.usable = false;
    made.levels.assign(positions_, level_steps{});
    const auto subtasks = [&](unsigned q) { return counts_[q] == 0 ? 1u : counts_[q]; };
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
    state_of(levels[position], entry_step / subtasks(position), ignored, added);
    for (added = true; added;) {
        added = false;
        for (unsigned q = position + 1; q < positions_; ++q)
            for (unsigned i = 0; i < levels[q - 1].count; ++i)
                if (!state_of(levels[q], levels[q - 1].steps[i] / subtasks(q), levels[q].begun[i], added))
                    return;
        for (unsigned q = positions_ - 1; q > position; --q)
            for (unsigned i = 0; i < levels[q].count; ++i)
                if (!state_of(levels[q - 1], levels[q].steps[i] * subtasks(q), levels[q].ended[i], added))
                    return;
    }
    // The ulp of the binade: 2^(exponent - 1023 - 52).
    const double ulp = std::ldexp(1.0, static_cast<int>(exponent) - 1075);
    std::vector<std::uint64_t> largest(positions_, 0);
    for (unsigned q = position; q < positions_; ++q) {
        auto& level = levels[q];
        for (unsigned i = 0; i < level.count; ++i) {
            const double units = level.steps[i] / ulp; // exact: ulp is a power of two
            if (!(units < static_cast<double>(mantissa_bottom)))
                return;
            const auto whole = static_cast<std::uint64_t>(units);
            const double fraction = units - static_cast<double>(whole);
            if (fraction == 0.5)
                return; // a tie: the rounding would depend on the parity of the progress
            level.units[i] = whole + (fraction > 0.5 ? 1 : 0);
            level.level_units[i] = saturating_multiply(counts_[q], level.units[i]);
            largest[q] = std::max(largest[q], level.units[i]);
        }
    }
    std::uint64_t rise = saturating_multiply(counts_[positions_ - 1], largest[positions_ - 1]);
    std::uint64_t timetables = counts_[positions_ - 1];
    std::uint64_t dip = 0;
    for (unsigned q = positions_ - 1; q-- > position;) {
        rise = saturating_multiply(counts_[q], std::max(largest[q], rise));
        timetables = saturating_multiply(counts_[q], timetables);
        dip = std::max(dip, largest[q]);
    }
    made.rise = rise;
    made.dip = dip;
    made.timetables = timetables;
    made.usable = rise < saturated;
}

template <unsigned Words>
const subtree_plan& search<Words>::plan_for(unsigned position, double entry_step, std::uint64_t exponent) {
    auto& cache = plans_[position];
    for (const auto& cached : cache)
        if (cached.entry_step == entry_step && cached.exponent == exponent)
            return cached;
    auto& made = cache[next_plan_[position]];
    next_plan_[position] = (next_plan_[position] + 1) % cached_plans;
    plan(made, position, entry_step, exponent);
    return made;
}

template <unsigned Words>
bool search<Words>::try_subtree(unsigned position) {
    const double start = progress_.progress();
    if (!(start >= DBL_MIN))
        return false;
    const auto bits = std::bit_cast<std::uint64_t>(start);
    const auto exponent = bits >> 52;
    const auto& made = plan_for(position, progress_.step(), exponent);
    if (!made.usable || made.timetables > stop_left_)
        return false;
    const std::uint64_t units = (bits & (mantissa_bottom - 1)) | mantissa_bottom;
    if (units - mantissa_bottom < made.dip || mantissa_top - units <= made.rise)
        return false;
    const double ulp = std::ldexp(1.0, static_cast<int>(exponent) - 1075);
    const int last = progress_.last();
    if (progress_.value(start) != last || progress_.value(static_cast<double>(units + made.rise) * ulp) != last)
        return false;

    const auto counted = count_;
    walking_ = &made;
    units_ = units;
    progress_.begin(counts_[position]);
    const unsigned state = storage_.free_slots_inside(positions_ - 1 - position) ? steady_walk(position, 0)
                                                                                  : walk(position, 0);
    progress_.set_progress(static_cast<double>(units_) * ulp);
    progress_.set_step(made.levels[position].steps[state]);
    progress_.end(counts_[position]);
    stop_left_ -= count_ - counted;
    return true;
}

// Walks the subtree of a node in integer mode, acquiring and releasing slots
// as the search does; returns the node's step state at its end. A skipped
// section adds the node's current step; a subtree changes the node's state
// by the step its EndSubtasks gives back (its subtraction and the following
// CompleteSubtask's addition cancel out).
template <unsigned Words>
unsigned search<Words>::walk(unsigned position, unsigned state) {
    const auto& steps = walking_->levels[position];
    const std::uint64_t* allowed = mask(position) + word_offset_[position];
    if (position + 1 == positions_) {
        units_ += steps.level_units[state];
        walk_leaves(allowed, words_[position], prefix(position));
        return state;
    }
    const auto& inner = walking_->levels[position + 1];
    unsigned done = 0;
    for_each_bit(allowed, words_[position], [&](unsigned section) {
        units_ += (section - done) * steps.units[state];
        done = section + 1;
        const auto slot = storage_.acquire();
        choose(position, section);
        const unsigned begun = inner.begun[state];
        const unsigned ended = storage_.free_slots_inside(positions_ - 2 - position) ? steady_walk(position + 1, begun)
                                                                                     : walk(position + 1, begun);
        state = inner.ended[ended];
        storage_.release(slot);
    });
    units_ += (counts_[position] - done) * steps.units[state];
    return state;
}

// walk() for a subtree in which every partial timetable takes its slot from
// the free list and gives it back (free_slots_inside), so that the slots
// need no bookkeeping and every timetable goes to the next unused slot. One
// loop with an explicit stack and everything it touches in locals, so that
// the stores into the slots cannot make the compiler reload anything; the
// last three positions are nested loops.
template <unsigned Words>
unsigned search<Words>::steady_walk(unsigned root, unsigned root_state) {
    const auto& levels = walking_->levels;
    const unsigned last = positions_ - 1;
    const unsigned twig = positions_ >= 2 ? positions_ - 2 : 0;
    const unsigned branch = positions_ >= 3 ? positions_ - 3 : 0;

    std::uint64_t* const masks = masks_.data();
    std::uint64_t* const prefixes = prefixes_.data();
    const std::size_t mask_width = mask_width_;
    const unsigned* const word_offset = word_offset_.data();
    const unsigned* const words = words_.data();
    const unsigned* const counts = counts_.data();
    const std::size_t width = width_;
    const auto row_of = [&](unsigned q) { return masks + q * mask_width; };

    std::uint64_t room = 0;
    std::uint8_t* cursor = storage_.unused_run(room);
    std::uint64_t stats_left = stats_due_ - pending_;
    std::uint64_t run = 0;
    std::uint64_t until = std::min(room, stats_left);
    std::uint64_t units = 0;
    const auto flush = [&] {
        storage_.use_run(run);
        count_ += run;
        pending_ += run;
        stats_left -= run;
        run = 0;
        if (stats_left == 0) {
            stats_.add_timetables(pending_);
            pending_ = 0;
            stats_due_ = stats_.until_next_report();
            stats_left = stats_due_;
        }
    };

    // A node of the last position: every section is a timetable or skipped.
    const std::uint64_t* const last_patterns = pattern(last, 0);
    const unsigned last_words = words[last];
    // Stores one timetable at the next unused slot.
    const auto put = [&](const std::array<std::uint64_t, Words>& packed) {
        if (run == until) {
            flush();
            cursor = storage_.unused_run(room);
            until = std::min(room, stats_left);
        }
        std::memcpy(cursor, packed.data(), Words * 8); // block_slack takes the excess
        cursor += width;
        ++run;
    };
    // While a memo entry is being filled: the entry, the prefix its
    // timetables' bits are taken out of, and how many were found.
    std::array<std::uint64_t, Words>* recording = nullptr;
    const std::uint64_t* recorded_prefix = nullptr;
    unsigned recorded = 0;
    const auto leaf_node = [&](const std::uint64_t* allowed, const std::uint64_t* before, unsigned state) {
        units += levels[last].level_units[state];
        for_each_bit(allowed, last_words, [&](unsigned leaf) {
            std::array<std::uint64_t, Words> packed;
            for (unsigned k = 0; k < Words; ++k)
                packed[k] = before[k] | last_patterns[std::size_t{leaf} * Words + k];
            put(packed);
            if (recording != nullptr) {
                if (recorded < memo_timetables)
                    for (unsigned k = 0; k < Words; ++k)
                        recording[recorded][k] = packed[k] ^ recorded_prefix[k];
                ++recorded;
            }
        });
    };

    // A node of the position before the last, given its candidates, the
    // candidates of the last position and its prefix; returns its state at
    // its end.
    const std::uint64_t* const twig_patterns = positions_ >= 2 ? pattern(twig, 0) : nullptr;
    const std::uint64_t* const twig_rows = positions_ >= 2 ? compatible(twig, 0) : nullptr;
    const std::size_t twig_stride = mask_width - word_offset[last];
    const unsigned twig_words = words[twig];
    const auto twig_node = [&](const std::uint64_t* allowed, const std::uint64_t* later, const std::uint64_t* before,
                               unsigned state) {
        const auto& steps = levels[twig];
        const auto& inner = levels[last];
        unsigned done = 0;
        std::array<std::uint64_t, 4> leaves{};
        for_each_bit(allowed, twig_words, [&](unsigned section) {
            units += (section - done) * steps.units[state];
            done = section + 1;
            const std::uint64_t* row = twig_rows + section * twig_stride;
            for (unsigned u = 0; u < last_words; ++u)
                leaves[u] = later[u] & row[u];
            std::array<std::uint64_t, Words> chosen;
            for (unsigned k = 0; k < Words; ++k)
                chosen[k] = before[k] | twig_patterns[std::size_t{section} * Words + k];
            const unsigned leaf_state = inner.begun[state];
            leaf_node(leaves.data(), chosen.data(), leaf_state);
            state = inner.ended[leaf_state];
        });
        units += (counts[twig] - done) * steps.units[state];
        return state;
    };

    // A node of the position two before the last, whose masks and prefix are
    // in row branch.
    const std::uint64_t* const branch_patterns = positions_ >= 3 ? pattern(branch, 0) : nullptr;
    const std::uint64_t* const branch_rows = positions_ >= 3 ? compatible(branch, 0) : nullptr;
    const std::size_t branch_stride = mask_width - word_offset[twig];
    const auto branch_node = [&](unsigned state) {
        const auto& steps = levels[branch];
        const auto& inner = levels[twig];
        const std::uint64_t* row_of_node = row_of(branch);
        const std::uint64_t* allowed = row_of_node + word_offset[branch];
        const std::uint64_t* twig_allowed = row_of_node + word_offset[twig];
        const std::uint64_t* last_allowed = row_of_node + word_offset[last];
        const std::uint64_t* before = prefixes + std::size_t{branch} * Words;
        std::array<std::uint64_t, 4> twig_mask{};
        std::array<std::uint64_t, 4> last_mask{};
        unsigned done = 0;
        for_each_bit(allowed, words[branch], [&](unsigned section) {
            units += (section - done) * steps.units[state];
            done = section + 1;
            const std::uint64_t* row = branch_rows + section * branch_stride;
            for (unsigned v = 0; v < twig_words; ++v)
                twig_mask[v] = twig_allowed[v] & row[v];
            for (unsigned v = 0; v < last_words; ++v)
                last_mask[v] = last_allowed[v] & row[twig_words + v];
            std::array<std::uint64_t, Words> chosen;
            for (unsigned k = 0; k < Words; ++k)
                chosen[k] = before[k] | branch_patterns[std::size_t{section} * Words + k];
            state = inner.ended[twig_node(twig_mask.data(), last_mask.data(), chosen.data(), inner.begun[state])];
        });
        units += (counts[branch] - done) * steps.units[state];
        return state;
    };

    // A node four positions before the last, whose masks and prefix are in
    // its row, through the memo.
    const unsigned cached = positions_ >= 4 ? positions_ - 4 : 0;
    const unsigned key_words = static_cast<unsigned>(mask_width - word_offset[cached]);
    const bool memo_usable = positions_ >= 4 && key_words <= 4;
    if (memo_usable && memo_.empty()) {
        memo_.resize(std::size_t{1} << memo_bits);
        memo_timetables_.resize(memo_.size() * memo_timetables);
    }
    // The node's key (its candidates at the four positions) is computed by
    // the caller from the parent's row and the section chosen there; the
    // node's own row and prefix are written only when the memo misses.
    const auto cached_node = [&](const std::uint64_t* key, unsigned parent_section, unsigned state) {
        const auto& steps = levels[cached];
        const auto& inner = levels[branch];
        const std::uint64_t* row_of_node = row_of(cached);
        const std::uint64_t* before = prefixes + std::size_t{cached} * Words;
        // Without candidates of its own the node adds one step per section.
        bool empty = true;
        for (unsigned w = 0; w < words[cached]; ++w)
            empty = empty && key[w] == 0;
        if (empty) {
            units += steps.level_units[state];
            return state;
        }
        const double step = steps.steps[state];
        const std::uint64_t exponent = walking_->exponent;
        std::uint64_t hash = std::bit_cast<std::uint64_t>(step) ^ (exponent << 52);
        for (unsigned v = 0; v < key_words; ++v)
            hash ^= key[v] * memo_multipliers[v];
        hash *= 0x9E3779B97F4A7C15ull;
        memo_entry* set = &memo_[(hash >> (64 - memo_bits)) & ~std::uint64_t{1}];
        const auto timetables_of = [&](const memo_entry& entry) {
            return memo_timetables_.data() + (&entry - memo_.data()) * memo_timetables;
        };
        const auto matches = [&](const memo_entry& candidate) {
            bool same = candidate.exponent == exponent && candidate.step == step;
            for (unsigned v = 0; same && v < key_words; ++v)
                same = candidate.key[v] == key[v];
            return same;
        };
        const unsigned way = matches(set[0]) ? 0 : matches(set[1]) ? 1 : 2;
        if (way < 2) {
            auto& entry = set[way];
            entry.recent = true;
            set[1 - way].recent = false;
            units += entry.units;
            if (entry.count > 0) {
                const std::uint64_t* parent = prefixes + std::size_t{cached - 1} * Words;
                const std::uint64_t* bits_of_section = pattern(cached - 1, parent_section);
                std::array<std::uint64_t, Words> joined{};
                for (unsigned k = 0; k < Words; ++k)
                    joined[k] = parent[k] | bits_of_section[k];
                const auto* timetables = timetables_of(entry);
                for (unsigned t = 0; t < entry.count; ++t) {
                    std::array<std::uint64_t, Words> packed;
                    for (unsigned k = 0; k < Words; ++k)
                        packed[k] = joined[k] | timetables[t][k];
                    put(packed);
                }
            }
            // The plan holds every step this level can take.
            unsigned found = 0;
            while (steps.steps[found] != entry.final_step)
                ++found;
            return found;
        }
        choose(cached - 1, parent_section);
        auto& entry = set[0].recent ? set[1] : set[0];
        entry.exponent = 0;
        recording = timetables_of(entry);
        recorded_prefix = before;
        recorded = 0;
        const auto units_before = units;
        unsigned done = 0;
        for_each_bit(row_of_node + word_offset[cached], words[cached], [&](unsigned section) {
            units += (section - done) * steps.units[state];
            done = section + 1;
            choose(cached, section);
            state = inner.ended[branch_node(inner.begun[state])];
        });
        units += (counts[cached] - done) * steps.units[state];
        recording = nullptr;
        if (recorded <= memo_timetables) {
            entry.step = step;
            entry.exponent = static_cast<std::uint16_t>(exponent);
            for (unsigned v = 0; v < key_words; ++v)
                entry.key[v] = key[v];
            entry.units = units - units_before;
            entry.final_step = steps.steps[state];
            entry.count = static_cast<std::uint8_t>(recorded);
            entry.recent = true;
            (&entry == &set[0] ? set[1] : set[0]).recent = false;
        }
        return state;
    };

    unsigned final_state = root_state;
    if (root == last) {
        leaf_node(row_of(last) + word_offset[last], prefixes + std::size_t{last} * Words, root_state);
    } else if (root == twig) {
        final_state = twig_node(row_of(twig) + word_offset[twig], row_of(twig) + word_offset[last],
                                prefixes + std::size_t{twig} * Words, root_state);
    } else if (root == branch) {
        final_state = branch_node(root_state);
    } else {
        // The levels from the root to the one before the branch level on an
        // explicit stack: per open node its state, the next section not yet
        // counted, and the word and bits still to try.
        std::array<unsigned, 256> state{};
        std::array<unsigned, 256> done{};
        std::array<unsigned, 256> word{};
        std::array<std::uint64_t, 256> bits{};
        unsigned q = root;
        state[q] = root_state;
        bits[q] = row_of(q)[word_offset[q]];
        for (;;) {
            if (bits[q] == 0) {
                if (++word[q] < words[q]) {
                    bits[q] = row_of(q)[word_offset[q] + word[q]];
                    continue;
                }
                units += (counts[q] - done[q]) * levels[q].units[state[q]];
                if (q == root)
                    break;
                --q;
                state[q] = levels[q + 1].ended[state[q + 1]];
                continue;
            }
            const unsigned section = word[q] * 64 + static_cast<unsigned>(std::countr_zero(bits[q]));
            bits[q] &= bits[q] - 1;
            units += (section - done[q]) * levels[q].units[state[q]];
            done[q] = section + 1;
            const unsigned begun = levels[q + 1].begun[state[q]];
            if (q + 1 == cached && memo_usable) {
                std::array<std::uint64_t, 4> key{};
                const std::uint64_t* from = row_of(q) + word_offset[cached];
                const std::uint64_t* compatible_row = compatible(q, section);
                for (unsigned v = 0; v < key_words; ++v)
                    key[v] = from[v] & compatible_row[v];
                state[q] = levels[cached].ended[cached_node(key.data(), section, begun)];
                continue;
            }
            choose(q, section);
            if (q + 1 == branch) {
                state[q] = levels[branch].ended[branch_node(begun)];
                continue;
            }
            ++q;
            state[q] = begun;
            done[q] = 0;
            word[q] = 0;
            bits[q] = row_of(q)[word_offset[q]];
        }
        final_state = state[root];
    }
    flush();
    units_ += units;
    return final_state;
}

template <unsigned Words>
void search<Words>::walk_leaves(const std::uint64_t* allowed, unsigned words, const std::uint64_t* before) {
    const unsigned last = positions_ - 1;
    for_each_bit(allowed, words, [&](unsigned leaf) { store(before, pattern(last, leaf)); });
}

template <unsigned Words>
search_result run_search(const search_space& space, std::uint64_t limit, std::uint64_t room,
                         timetable_storage& storage, search_progress& progress, generation_stats_tracker& stats) {
    return search<Words>(space, limit, room, storage, progress, stats).run();
}

} // namespace

search_result search_timetables(const search_space& space, std::uint64_t limit, std::uint64_t room,
                                timetable_storage& storage, search_progress& progress,
                                generation_stats_tracker& stats) {
    const auto& cache = *space.cache;
    const auto positions = space.values.size();
    bool matches = cache.positions().size() == positions && space.ranges.size() == positions && space.width <= 32 &&
                   storage.width() == space.width && storage.size() == 0;
    for (std::size_t p = 0; matches && p < positions; ++p)
        matches = cache.positions()[p].sections == space.values[p];
    if (!matches)
        throw std::logic_error("search_timetables: the search space does not match its conflict cache or storage");
    switch ((space.width + 7) / 8) {
    case 0:
    case 1:
        return run_search<1>(space, limit, room, storage, progress, stats);
    case 2:
        return run_search<2>(space, limit, room, storage, progress, stats);
    case 3:
        return run_search<3>(space, limit, room, storage, progress, stats);
    default:
        return run_search<4>(space, limit, room, storage, progress, stats);
    }
}

} // namespace kestrix::detail
