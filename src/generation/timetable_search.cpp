// The depth-first search itself; how it fits with the progress plan and the
// subtree memo is told in generation/timetable_search.hpp.
#include "generation/timetable_search.hpp"

#include "generation/conflict_cache.hpp"
#include "generation/search_progress.hpp"
#include "generation/timetable_storage.hpp"
#include "generation_stats_tracker.hpp"
#include "progress_plan.hpp"
#include "subtree_memo.hpp"
#include "timetable_limit_exceeded.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace kestrix::detail {

namespace {

// Calls f(index) for every set bit of count words, in increasing order. Each
// word is read once, before its bits are visited.
template <typename F>
[[gnu::always_inline]] inline void for_each_bit(const std::uint64_t* words, unsigned count, F&& f) {
    for (unsigned w = 0; w < count; ++w)
        for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
            f(w * 64 + static_cast<unsigned>(std::countr_zero(bits)));
}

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
// Progress is the tracker's floating-point arithmetic. Subtrees in which no
// value can be passed on are walked in integer arithmetic (progress_plan.hpp);
// the others, near the values that are passed on, step by step. Where every
// partial timetable of such a subtree takes its slot from the free list the
// walk is steady, and the memo tables (subtree_memo.hpp) repeat subtrees
// seen before.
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
    unsigned walk(unsigned position, unsigned state);
    unsigned steady_walk(unsigned root, unsigned root_state);
    unsigned steady_node(unsigned position, unsigned state);
    unsigned steady_twig(unsigned position, unsigned state);
    void walk_leaves(const std::uint64_t* allowed, unsigned words, const std::uint64_t* before);
    void make_memo_tables();

    // Storing during a steady walk: the run of unused slots being written
    // (cursor_, run_ of them written, until_ before the run must end at the
    // end of its block or at a statistics report).
    void next_run() {
        flush_run();
        cursor_ = storage_.unused_run(room_);
        until_ = std::min(room_, stats_left_);
    }
    void flush_run() {
        storage_.use_run(run_);
        count_ += run_;
        pending_ += run_;
        stats_left_ -= run_;
        run_ = 0;
        if (stats_left_ == 0) {
            stats_.add_timetables(pending_);
            pending_ = 0;
            stats_due_ = stats_.until_next_report();
            stats_left_ = stats_due_;
        }
    }
    /// Storage index of the next timetable of a steady walk.
    std::uint64_t next_index() const { return storage_.size() + run_; }
    void put_leaves(const std::uint64_t* allowed, const std::uint64_t* before);
    void replay(std::uint64_t first, std::uint64_t count, const std::uint64_t* before, const memo_table& table);
    bool replayed(memo_table& table, const memo_key& key, const level_steps& steps, unsigned position,
                  unsigned& state);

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
    subtree_plans plans_;
    std::vector<memo_table> memo_tables_;
    /// Per position its memo table, or none.
    std::vector<memo_table*> memo_of_;
    bool repeat_subtrees_;
    bool memo_made_ = false;
    const subtree_plan* walking_ = nullptr;
    /// The progress in ulps of the binade while walking.
    std::uint64_t units_ = 0;

    std::uint8_t* cursor_ = nullptr;
    std::uint64_t room_ = 0;
    std::uint64_t run_ = 0;
    std::uint64_t until_ = 0;
    std::uint64_t stats_left_ = 0;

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
      plans_(counts_), repeat_subtrees_(space.repeat_subtrees), limit_(limit), stop_left_(std::min(limit, room)),
      storage_(storage), progress_(progress), stats_(stats) {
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
bool search<Words>::try_subtree(unsigned position) {
    std::uint64_t units = 0;
    const subtree_plan* made = plans_.integer_mode(position, progress_, stop_left_, units);
    if (made == nullptr)
        return false;
    const auto counted = count_;
    walking_ = made;
    units_ = units;
    progress_.begin(counts_[position]);
    const unsigned state = storage_.free_slots_inside(positions_ - 1 - position) ? steady_walk(position, 0)
                                                                                  : walk(position, 0);
    progress_.set_progress(static_cast<double>(units_) * binade_ulp(made->exponent));
    progress_.set_step(made->levels[position].steps[state]);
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
// need no bookkeeping and every timetable goes to the next unused slot; the
// memo tables serve here.
template <unsigned Words>
unsigned search<Words>::steady_walk(unsigned root, unsigned root_state) {
    if (!memo_made_)
        make_memo_tables();
    stats_left_ = stats_due_ - pending_;
    run_ = 0;
    cursor_ = storage_.unused_run(room_);
    until_ = std::min(room_, stats_left_);
    const unsigned final_state = steady_node(root, root_state);
    flush_run();
    return final_state;
}

template <unsigned Words>
void search<Words>::make_memo_tables() {
    memo_made_ = true;
    memo_of_.assign(positions_, nullptr);
    if (!repeat_subtrees_)
        return;
    memo_tables_ = detail::make_memo_tables(counts_, words_, word_offset_, patterns_.data(), pattern_start_, Words);
    for (auto& table : memo_tables_)
        memo_of_[table.position()] = &table;
}

// A node of a steady walk whose row and prefix are written; returns its step
// state at its end.
template <unsigned Words>
unsigned search<Words>::steady_node(unsigned position, unsigned state) {
    const level_steps& steps = walking_->levels[position];
    const std::uint64_t* row = mask(position);
    const std::uint64_t* own = row + word_offset_[position];
    if (position + 1 == positions_) {
        units_ += steps.level_units[state];
        put_leaves(own, prefix(position));
        return state;
    }
    if (position + 2 == positions_)
        return steady_twig(position, state);

    memo_table* const table = memo_of_[position];
    std::uint64_t* record = nullptr;
    std::uint64_t first = 0;
    std::uint64_t units_before = 0;
    if (table != nullptr) {
        std::uint64_t any = 0;
        for (unsigned w = 0; w < words_[position]; ++w)
            any |= own[w];
        if (any == 0) {
            units_ += steps.level_units[state];
            return state;
        }
        const memo_key key = table->key(own, steps.steps[state], walking_->exponent);
        if (replayed(*table, key, steps, position, state))
            return state;
        record = table->open(key);
        first = next_index();
        units_before = units_;
    }

    const level_steps& inner = walking_->levels[position + 1];
    unsigned done = 0;
    for_each_bit(own, words_[position], [&](unsigned section) {
        units_ += (section - done) * steps.units[state];
        done = section + 1;
        choose(position, section);
        state = inner.ended[steady_node(position + 1, inner.begun[state])];
    });
    units_ += (counts_[position] - done) * steps.units[state];

    if (record != nullptr)
        table->close(record, units_ - units_before, first, next_index() - first, steps.steps[state]);
    return state;
}

// Repeats the subtree of key when the table holds it: adds its units, stores
// its timetables again with this node's choices, and sets state to the step
// state it ended in. False when the table does not hold it.
template <unsigned Words>
bool search<Words>::replayed(memo_table& table, const memo_key& key, const level_steps& steps, unsigned position,
                             unsigned& state) {
    for (unsigned way = 0; way < 2; ++way) {
        const std::uint64_t* found = table.find(key, way);
        if (found == nullptr)
            continue;
        // The plan holds every step this level can take after this one.
        const auto final_step = std::bit_cast<double>(found[memo_final_step]);
        for (unsigned after = 0; after < steps.count; ++after)
            if (steps.steps[after] == final_step) {
                table.use(key, way);
                units_ += found[memo_units];
                if (found[memo_count] > 0)
                    replay(found[memo_first], found[memo_count], prefix(position), table);
                state = after;
                return true;
            }
    }
    return false;
}

// A node of the position before the last in a steady walk.
template <unsigned Words>
unsigned search<Words>::steady_twig(unsigned position, unsigned state) {
    const level_steps& steps = walking_->levels[position];
    const level_steps& inner = walking_->levels[position + 1];
    const std::uint64_t* row = mask(position);
    const std::uint64_t* later = row + word_offset_[position + 1];
    const std::uint64_t* before = prefix(position);
    const unsigned last_words = words_[position + 1];
    unsigned done = 0;
    for_each_bit(row + word_offset_[position], words_[position], [&](unsigned section) {
        units_ += (section - done) * steps.units[state];
        done = section + 1;
        const std::uint64_t* compatible_row = compatible(position, section);
        std::array<std::uint64_t, max_pattern_words> leaves;
        for (unsigned u = 0; u < last_words; ++u)
            leaves[u] = later[u] & compatible_row[u];
        const std::uint64_t* bits = pattern(position, section);
        std::array<std::uint64_t, Words> chosen;
        for (unsigned k = 0; k < Words; ++k)
            chosen[k] = before[k] | bits[k];
        const unsigned leaf_state = inner.begun[state];
        units_ += inner.level_units[leaf_state];
        put_leaves(leaves.data(), chosen.data());
        state = inner.ended[leaf_state];
    });
    units_ += (counts_[position] - done) * steps.units[state];
    return state;
}

template <unsigned Words>
void search<Words>::put_leaves(const std::uint64_t* allowed, const std::uint64_t* before) {
    const unsigned last = positions_ - 1;
    const std::uint64_t* patterns = pattern(last, 0);
    std::array<std::uint64_t, Words> prefix_bits;
    for (unsigned k = 0; k < Words; ++k)
        prefix_bits[k] = before[k];
    // The run's cursor and counts in locals: a store through a byte pointer
    // may alias any member, so that members would be read again after
    // every timetable.
    std::uint8_t* cursor = cursor_;
    std::uint64_t run = run_;
    std::uint64_t until = until_;
    const std::size_t width = width_;
    for_each_bit(allowed, words_[last], [&](unsigned leaf) {
        if (run == until) [[unlikely]] {
            cursor_ = cursor;
            run_ = run;
            next_run();
            cursor = cursor_;
            run = run_;
            until = until_;
        }
        std::array<std::uint64_t, Words> packed;
        for (unsigned k = 0; k < Words; ++k)
            packed[k] = prefix_bits[k] | patterns[std::size_t{leaf} * Words + k];
        std::memcpy(cursor, packed.data(), Words * 8); // the next slot or the block's slack takes the excess
        cursor += width;
        ++run;
    });
    cursor_ = cursor;
    run_ = run;
}

// Stores again the count timetables from storage index first on, with the
// choices before the table's position taken from before.
template <unsigned Words>
void search<Words>::replay(std::uint64_t first, std::uint64_t count, const std::uint64_t* before,
                           const memo_table& table) {
    std::array<std::uint64_t, Words> prefix_bits;
    std::array<std::uint64_t, Words> suffix;
    for (unsigned k = 0; k < Words; ++k) {
        prefix_bits[k] = before[k];
        suffix[k] = table.suffix()[k];
    }
    const std::size_t width = width_;
    while (count > 0) {
        if (run_ == until_)
            next_run();
        const std::uint64_t in_block =
            timetable_storage::block_slots - (first & (timetable_storage::block_slots - 1));
        const std::uint64_t chunk = std::min({count, until_ - run_, in_block});
        // Whole words are read from a slot and written to one: the excess
        // of a read is masked off, that of a write lands in the next slot
        // or the block's slack; the copies come from slots before the run.
        const std::uint8_t* from = storage_.slot(first);
        std::uint8_t* to = cursor_;
        for (std::uint64_t t = 0; t < chunk; ++t) {
            std::array<std::uint64_t, Words> packed;
            std::memcpy(packed.data(), from, Words * 8);
            for (unsigned k = 0; k < Words; ++k)
                packed[k] = (packed[k] & suffix[k]) | prefix_bits[k];
            std::memcpy(to, packed.data(), Words * 8);
            from += width;
            to += width;
        }
        cursor_ = to;
        run_ += chunk;
        first += chunk;
        count -= chunk;
    }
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
