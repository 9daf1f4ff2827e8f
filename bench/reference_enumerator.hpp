#pragma once
// A minimal enumerator of clash-free timetables, written only to measure the
// engine against: depth-first search with forward checking on bit masks,
// choosing at every node the position with the fewest sections left (most
// constrained first), writing every timetable packed into a caller's buffer.
// It keeps no progress, no statistics and no storage order.

#include "generation/timetable_search.hpp"

#include <cstdint>
#include <vector>

namespace kestrix::bench {

class reference_enumerator {
public:
    explicit reference_enumerator(const detail::search_space& space);

    /// Writes every timetable (width bytes each, in search order) to out,
    /// which must have room for all of them plus 32 bytes; returns how many.
    std::uint64_t run(std::uint8_t* out);

private:
    void descend(unsigned depth);

    unsigned positions_;
    unsigned width_;
    unsigned mask_width_;
    std::vector<unsigned> word_offset_;
    std::vector<unsigned> words_;
    std::vector<std::uint64_t> compatible_; // per (position, section): a whole mask row
    std::vector<std::size_t> key_start_;
    std::vector<std::uint64_t> patterns_;   // per (position, section): 4 words
    std::vector<std::uint64_t> masks_;      // per depth: a whole mask row
    std::vector<std::uint64_t> prefixes_;   // per depth: 4 words
    std::vector<unsigned> open_;            // per depth: the positions not yet chosen, positions_ each
    std::uint8_t* out_ = nullptr;
    std::uint64_t count_ = 0;
};

} // namespace kestrix::bench
