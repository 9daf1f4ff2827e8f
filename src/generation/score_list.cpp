/*
 * Stores 64-bit score records as two planes of 32-bit words, low halves in plane 0 and high halves
 * in plane 1 at the same index, and keeps per-field low and high bounds over the scores it holds.
 */
#include "generation/score_list.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace kestrix::detail {

timetable_score score_list::at(std::size_t i) const {
    if (i >= size_)
        throw std::out_of_range("score_list::at");
    return (*this)[i];
}

// The caller must have reserved room for from + count records; size is not changed here.
void score_list::store(std::size_t from, const std::uint64_t* records, std::size_t count) {
    std::uint32_t* low = plane(0) + from;
    std::uint32_t* high = plane(1) + from;
    for (std::size_t k = 0; k < count; ++k) {
        low[k] = static_cast<std::uint32_t>(records[k]);
        high[k] = static_cast<std::uint32_t>(records[k] >> 32);
    }
}

void score_list::reserve(std::size_t count) {
    if (count <= capacity_)
        return;
    // Refuses a count whose byte size would overflow size_t.
    if (count > std::size_t(-1) / record_bytes)
        throw std::bad_alloc();
    std::vector<std::uint32_t, unwritten_allocator<std::uint32_t>> grown;
    // The grown words are left unwritten; each plane moves to offset p * count because the plane
    // stride grows with capacity.
    grown.resize(count * planes);
    for (unsigned p = 0; p < planes; ++p)
        if (size_ > 0)
            std::memcpy(grown.data() + p * count, plane(p), size_ * sizeof(std::uint32_t));
    words_ = std::move(grown);
    capacity_ = count;
}

void score_list::include_bounds(const timetable_score& low, const timetable_score& high) {
    for (std::size_t f = 0; f < low.size(); ++f) {
        // The first call copies the bounds; later calls widen them.
        low_[f] = bounded_ ? std::min(low_[f], low[f]) : low[f];
        high_[f] = bounded_ ? std::max(high_[f], high[f]) : high[f];
    }
    bounded_ = true;
}

} // namespace kestrix::detail
