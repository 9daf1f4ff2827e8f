/*
 * Builds the memo tables of one search space, each keyed by the candidates left from one position
 * on. It picks every second position, starting four before the last and moving towards the front.
 * It stops after max_memo_tables tables, or as soon as a key would need more than
 * max_memo_key_words words. Each table is sized from an estimate of how many nodes its position
 * has. Each table also records the word span of each later position and the pattern bits that its
 * own and the later positions occupy.
 */
#include "subtree_memo.hpp"

#include <algorithm>

namespace kestrix::detail {

// tags_ holds two ways per set and older_ one byte per set. records_ gives each way stride_ words:
// the record head, then the key.
memo_table::memo_table(unsigned position, unsigned key_words, unsigned set_bits,
                       std::vector<std::pair<unsigned, unsigned>> spans,
                       const std::array<std::uint64_t, max_pattern_words>& suffix)
    : position_(position), key_words_(key_words), set_bits_(set_bits), stride_(record_head + key_words),
      spans_(std::move(spans)), tags_(std::size_t{2} << set_bits, 0), older_(std::size_t{1} << set_bits, 0),
      records_(tags_.size() * stride_, 0), suffix_(suffix) {}

std::vector<memo_table> make_memo_tables(const std::vector<unsigned>& counts, const std::vector<unsigned>& words,
                                         const std::vector<unsigned>& word_offset, const std::uint64_t* patterns,
                                         const std::vector<std::size_t>& pattern_start, unsigned pattern_words) {
    const auto positions = static_cast<unsigned>(counts.size());
    const unsigned row_width = word_offset[positions];
    std::vector<memo_table> tables;
    tables.reserve(max_memo_tables);
    // With ten positions, q takes the values 6, 4 and 2; a signed counter lets the loop end
    // cleanly when fewer than five positions exist.
    for (int q = static_cast<int>(positions) - 4; q >= 1 && tables.size() < max_memo_tables; q -= 2) {
        const auto position = static_cast<unsigned>(q);
        // Offsets only grow, so the key widens as q falls, and once it is too wide no earlier
        // position fits either.
        const unsigned key_words = row_width - word_offset[position];
        if (key_words > max_memo_key_words)
            break;
        // The nodes of the position are at most the product of the section
        // counts before it; the sets grow with them up to the largest table.
        constexpr std::uint64_t enough = std::uint64_t{4} << max_memo_set_bits;
        // The product is capped at enough so that it cannot overflow, and a count of zero counts
        // as one.
        std::uint64_t nodes = 1;
        for (unsigned p = 0; p < position; ++p)
            nodes = std::min(enough, nodes * std::max(counts[p], 1u));
        unsigned set_bits = 1;
        // With nodes = 100 the loop stops at 5 bits, since 4 << 5 = 128 is more than 100; that
        // gives 32 sets and 64 ways.
        while (set_bits < max_memo_set_bits && (std::uint64_t{4} << set_bits) <= nodes)
            ++set_bits;
        std::vector<std::pair<unsigned, unsigned>> spans;
        for (unsigned p = position + 1; p < positions; ++p) {
            // Spans are relative to this position's first word, which is key word 0.
            const unsigned from = word_offset[p] - word_offset[position];
            spans.emplace_back(from, from + words[p]);
        }
        std::array<std::uint64_t, max_pattern_words> suffix{};
        for (unsigned p = position; p < positions; ++p)
            for (unsigned i = 0; i < counts[p]; ++i)
                for (unsigned k = 0; k < pattern_words; ++k)
                    suffix[k] |= patterns[(pattern_start[p] + i) * pattern_words + k];
        tables.emplace_back(position, key_words, set_bits, std::move(spans), suffix);
    }
    return tables;
}

} // namespace kestrix::detail
