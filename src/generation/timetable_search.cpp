#include "generation/timetable_search.hpp"

#include "generation/conflict_cache.hpp"
#include "generation/generation_stats_tracker.hpp"
#include "generation/search_progress.hpp"
#include "generation/timetable_limit_exceeded.hpp"
#include "generation/timetable_storage.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace kestrix::detail {

namespace {

constexpr unsigned max_pattern_words = 4; // 255 bits

// Forward checking: row d of masks holds, for every position q >= d, the
// sections of q that conflict with none of the sections chosen at the
// positions before d. Choosing section i at position d ANDs row d with the
// precomputed compatibility row of (d, i) to give row d + 1. The candidates
// of level d are then exactly the set bits of position d's words in row d,
// which is what testing every section against every earlier choice gives.
class search {
public:
    search(const search_space& space, std::uint64_t limit, std::uint64_t room, timetable_storage& storage,
           search_progress& progress, generation_stats_tracker& stats);

    search_result run();

private:
    std::uint64_t* mask(unsigned level) { return masks_.data() + std::size_t{level} * mask_width_; }
    std::uint64_t* prefix(unsigned level) { return prefixes_.data() + std::size_t{level} * pattern_words_; }
    const std::uint64_t* compatible(unsigned position, unsigned section) const {
        return compatible_.data() + compatible_start_[position] +
               std::size_t{section} * (mask_width_ - word_offset_[position + 1]);
    }
    const std::uint64_t* pattern(unsigned position, unsigned section) const {
        return patterns_.data() + (pattern_start_[position] + section) * pattern_words_;
    }

    void level(unsigned position);
    void leaf_level(unsigned position);
    void store_leaves(unsigned position, const std::uint64_t* allowed, unsigned from, unsigned to, unsigned done);
    void choose(unsigned position, unsigned section);
    void unwind();

    unsigned positions_;
    unsigned width_;
    std::vector<unsigned> counts_;
    std::vector<unsigned> word_offset_;
    std::vector<unsigned> words_;
    unsigned mask_width_;
    std::vector<std::uint64_t> masks_;
    std::vector<std::uint64_t> compatible_;
    std::vector<std::size_t> compatible_start_;
    unsigned pattern_words_;
    std::vector<std::uint64_t> patterns_;
    std::vector<std::size_t> pattern_start_;
    std::vector<std::uint64_t> prefixes_;
    std::vector<unsigned> candidate_;
    std::vector<std::uint64_t> slot_;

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

search::search(const search_space& space, std::uint64_t limit, std::uint64_t room, timetable_storage& storage,
               search_progress& progress, generation_stats_tracker& stats)
    : positions_(static_cast<unsigned>(space.values.size())), width_(space.width), counts_(space.values),
      limit_(limit), stop_left_(std::min(limit, room)), storage_(storage), progress_(progress), stats_(stats) {
    const auto& cache = *space.cache;
    if (cache.positions().size() != positions_ || space.ranges.size() != positions_ || width_ > 32)
        throw std::logic_error("search_timetables: the search space does not match its conflict cache");
    for (unsigned p = 0; p < positions_; ++p)
        if (cache.positions()[p].sections != counts_[p])
            throw std::logic_error("search_timetables: the search space does not match its conflict cache");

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

    pattern_words_ = std::max(1u, (width_ + 7) / 8);
    for (unsigned p = 0; p < positions_; ++p) {
        pattern_start_.push_back(patterns_.size() / pattern_words_);
        for (unsigned i = 0; i < counts_[p]; ++i) {
            std::array<std::uint8_t, 8 * max_pattern_words> bytes{};
            write_packed_index(bytes.data(), space.ranges[p], i);
            std::array<std::uint64_t, max_pattern_words> words{};
            std::memcpy(words.data(), bytes.data(), bytes.size());
            patterns_.insert(patterns_.end(), words.begin(), words.begin() + pattern_words_);
        }
    }
    prefixes_.assign(std::size_t{positions_ + 1} * pattern_words_, 0);
    candidate_.assign(positions_, 0);
    slot_.assign(positions_, 0);
}

search_result search::run() {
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

void search::choose(unsigned position, unsigned section) {
    const std::uint64_t* from = mask(position);
    std::uint64_t* to = mask(position + 1);
    const std::uint64_t* row = compatible(position, section);
    const unsigned first = word_offset_[position + 1];
    for (unsigned w = first; w < mask_width_; ++w)
        to[w] = from[w] & row[w - first];
    const std::uint64_t* before = prefix(position);
    std::uint64_t* after = prefix(position + 1);
    const std::uint64_t* bits = pattern(position, section);
    for (unsigned w = 0; w < pattern_words_; ++w)
        after[w] = before[w] | bits[w];
}

void search::level(unsigned position) {
    const unsigned count = counts_[position];
    progress_.begin(count);
    if (position + 1 == positions_) {
        leaf_level(position);
        progress_.end(count);
        return;
    }
    const std::uint64_t* allowed = mask(position) + word_offset_[position];
    unsigned done = 0;
    for (unsigned w = 0; w < words_[position]; ++w) {
        for (std::uint64_t bits = allowed[w]; bits != 0; bits &= bits - 1) {
            const unsigned section = w * 64 + static_cast<unsigned>(std::countr_zero(bits));
            progress_.complete_many(section - done);
            candidate_[position] = section;
            slot_[position] = storage_.acquire();
            choose(position, section);
            level(position + 1);
            storage_.release(slot_[position]);
            progress_.complete();
            done = section + 1;
        }
    }
    progress_.complete_many(count - done);
    progress_.end(count);
}

void search::leaf_level(unsigned position) {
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

void search::store_leaves(unsigned position, const std::uint64_t* allowed, unsigned from, unsigned to,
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
            const std::uint64_t* bits_of_section = pattern(position, section);
            std::array<std::uint64_t, max_pattern_words> packed;
            for (unsigned k = 0; k < pattern_words_; ++k)
                packed[k] = before[k] | bits_of_section[k];
            std::memcpy(storage_.slot(storage_.acquire()), packed.data(), width_);
            ++count_;
            if (++pending_ == stats_due_) {
                stats_.add_timetables(pending_);
                pending_ = 0;
                stats_due_ = stats_.until_next_report();
            }
        }
    }
}

void search::unwind() {
    const unsigned last = positions_ - 1;
    progress_.complete_many(counts_[last] - stop_candidate_);
    progress_.end(counts_[last]);
    for (unsigned p = last; p-- > 0;) {
        storage_.release(slot_[p]);
        progress_.complete_many(counts_[p] - candidate_[p]);
        progress_.end(counts_[p]);
    }
}

} // namespace

search_result search_timetables(const search_space& space, std::uint64_t limit, std::uint64_t room,
                                timetable_storage& storage, search_progress& progress,
                                generation_stats_tracker& stats) {
    return search(space, limit, room, storage, progress, stats).run();
}

} // namespace kestrix::detail
