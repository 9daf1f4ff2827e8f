/*
 * Enumerates every clash-free timetable by depth-first recursion. The constructor turns the
 * conflict cache into per-section compatibility rows and packed-index patterns, and sets up depth
 * 0 with every section allowed and every position open. descend then picks one open position,
 * narrows the others' masks for each of its sections, and ORs that section's pattern into the next
 * depth's prefix. Each depth has its own slice of masks_, prefixes_ and open_, so a call writes
 * only the slice for depth+1.
 */
#include "reference_enumerator.hpp"

#include "generation/conflict_cache.hpp"
#include "generation/sequence_configuration.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace kestrix::bench {

reference_enumerator::reference_enumerator(const detail::search_space& space)
    : positions_(static_cast<unsigned>(space.values.size())), width_(space.width),
      mask_width_(space.cache->row_width()) {
    const auto& cache = *space.cache;
    for (unsigned p = 0; p < positions_; ++p) {
        word_offset_.push_back(cache.word_offset(p));
        words_.push_back((space.values[p] + 63) / 64);
        // Global row number of this position's section 0, because every earlier section pushed
        // mask_width_ words; the ternary only avoids dividing by zero when rows are empty.
        key_start_.push_back(compatible_.size() / (mask_width_ == 0 ? 1 : mask_width_));
        for (unsigned i = 0; i < space.values[p]; ++i) {
            const std::uint64_t* row = cache.row_words(p, i);
            for (unsigned w = 0; w < mask_width_; ++w)
                compatible_.push_back(~row[w]);
            // The packed index is held as four words, so a timetable's output is the OR of its
            // chosen sections' patterns.
            std::array<std::uint8_t, 32> bytes{};
            detail::write_packed_index(bytes.data(), space.ranges[p], i);
            std::array<std::uint64_t, 4> pattern{};
            std::memcpy(pattern.data(), bytes.data(), bytes.size());
            patterns_.insert(patterns_.end(), pattern.begin(), pattern.end());
        }
    }
    // Depth 0 allows every section: section i of p sets bit i%64 of word word_offset_[p]+i/64, so
    // section 70 sets bit 6 of the position's second word.
    masks_.assign(std::size_t{positions_ + 1} * mask_width_, 0);
    for (unsigned p = 0; p < positions_; ++p)
        for (unsigned i = 0; i < space.values[p]; ++i)
            masks_[word_offset_[p] + i / 64] |= std::uint64_t{1} << (i % 64);
    prefixes_.assign(std::size_t{positions_ + 1} * 4, 0);
    open_.assign(std::size_t{positions_ + 1} * (positions_ + 1), 0);
    for (unsigned p = 0; p < positions_; ++p)
        open_[p] = p;
}

std::uint64_t reference_enumerator::run(std::uint8_t* out) {
    out_ = out;
    count_ = 0;
    // With no positions there is exactly one empty timetable, and nothing is written.
    if (positions_ == 0)
        return 1;
    descend(0);
    return count_;
}

void reference_enumerator::descend(unsigned depth) {
    const std::uint64_t* mask = masks_.data() + std::size_t{depth} * mask_width_;
    const unsigned* open = open_.data() + std::size_t{depth} * (positions_ + 1);
    const unsigned left = positions_ - depth;

    // The open position with the fewest sections still allowed.
    unsigned best = 0;
    unsigned best_count = ~0u;
    for (unsigned k = 0; k < left; ++k) {
        const unsigned p = open[k];
        unsigned count = 0;
        for (unsigned w = 0; w < words_[p]; ++w)
            count += static_cast<unsigned>(std::popcount(mask[word_offset_[p] + w]));
        if (count < best_count) {
            best_count = count;
            best = k;
        }
    }
    // At depth 0 this catches a position with no sections; deeper, the parent has already skipped
    // any choice that empties an open position.
    if (best_count == 0)
        return;
    const unsigned position = open[best];
    const std::uint64_t* prefix = prefixes_.data() + std::size_t{depth} * 4;
    const std::size_t key = key_start_[position];

    if (left == 1) {
        for (unsigned w = 0; w < words_[position]; ++w)
            for (std::uint64_t bits = mask[word_offset_[position] + w]; bits != 0; bits &= bits - 1) {
                const unsigned section = w * 64 + static_cast<unsigned>(std::countr_zero(bits));
                const std::uint64_t* pattern = patterns_.data() + (key + section) * 4;
                const std::uint64_t packed[4] = {prefix[0] | pattern[0], prefix[1] | pattern[1],
                                                 prefix[2] | pattern[2], prefix[3] | pattern[3]};
                std::memcpy(out_, packed, 32); // the next timetable overwrites the excess
                out_ += width_;
                ++count_;
            }
        return;
    }

    unsigned* next_open = open_.data() + std::size_t{depth + 1} * (positions_ + 1);
    unsigned n = 0;
    for (unsigned k = 0; k < left; ++k)
        if (k != best)
            next_open[n++] = open[k];
    std::uint64_t* next_mask = masks_.data() + std::size_t{depth + 1} * mask_width_;
    std::uint64_t* next_prefix = prefixes_.data() + std::size_t{depth + 1} * 4;
    for (unsigned w = 0; w < words_[position]; ++w)
        for (std::uint64_t bits = mask[word_offset_[position] + w]; bits != 0; bits &= bits - 1) {
            const unsigned section = w * 64 + static_cast<unsigned>(std::countr_zero(bits));
            const std::uint64_t* row = compatible_.data() + (key + section) * mask_width_;
            bool empty = false;
            // Only the words of open positions are narrowed; the words of chosen positions stay
            // stale but are never read. The loop stops at the first emptied position, so a partial
            // next_mask is harmless because that choice is skipped.
            for (unsigned k = 0; k < n && !empty; ++k) {
                const unsigned q = next_open[k];
                std::uint64_t any = 0;
                for (unsigned v = word_offset_[q]; v < word_offset_[q] + words_[q]; ++v)
                    any |= next_mask[v] = mask[v] & row[v];
                empty = any == 0;
            }
            if (empty)
                continue;
            const std::uint64_t* pattern = patterns_.data() + (key + section) * 4;
            for (unsigned k = 0; k < 4; ++k)
                next_prefix[k] = prefix[k] | pattern[k];
            // The next sibling rewrites the depth+1 slices before its own call.
            descend(depth + 1);
        }
}

} // namespace kestrix::bench
