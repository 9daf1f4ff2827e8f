/*
 * Lays out a symmetric bit matrix of conflicts between sections. layout gives each position a
 * block of rows, one per section, and a block of 64-bit words, one bit per section. set marks a
 * pair of sections in both of their rows. layout must come before set, and positions must come
 * session by session, with meetings numbered from 0.
 */
#include "generation/conflict_cache.hpp"

#include <stdexcept>

namespace kestrix::detail {

void conflict_cache::layout(std::vector<position> positions) {
    positions_ = std::move(positions);
    unsigned keys = 0;
    unsigned words = 0;
    for (unsigned p = 0; p < positions_.size(); ++p) {
        const auto& at = positions_[p];
        if (at.meeting == 0) {
            if (at.session != session_first_.size())
                throw std::logic_error("conflict_cache: sessions must be numbered in order");
            session_first_.push_back(p);
        } else if (p == 0 || positions_[p - 1].session != at.session || positions_[p - 1].meeting + 1 != at.meeting) {
            throw std::logic_error("conflict_cache: meetings must be numbered in order");
        }
        key_offsets_.push_back(keys);
        word_offsets_.push_back(words);
        keys += at.sections;
        // Example: positions with 70 and 3 sections get key offsets 0 and 70, word offsets 0 and
        // 2, and rows 3 words wide.
        words += (at.sections + 63) / 64;
    }
    row_width_ = words;
    bits_.assign(std::size_t{keys} * words, 0);
}

void conflict_cache::set(unsigned position_a, unsigned section_a, unsigned position_b, unsigned section_b) {
    auto* row_a = bits_.data() + (std::size_t{key_offsets_[position_a]} + section_a) * row_width_;
    auto* row_b = bits_.data() + (std::size_t{key_offsets_[position_b]} + section_b) * row_width_;
    row_a[word_offsets_[position_b] + section_b / 64] |= std::uint64_t{1} << (section_b % 64);
    row_b[word_offsets_[position_a] + section_a / 64] |= std::uint64_t{1} << (section_a % 64);
}

} // namespace kestrix::detail
