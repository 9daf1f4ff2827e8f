#include "generation/score_list.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrix::detail {

timetable_score score_list::at(std::size_t i) const {
    if (i >= size_)
        throw std::out_of_range("score_list::at");
    return (*this)[i];
}

void score_list::store(std::size_t from, const std::uint64_t* records, std::size_t count) {
    std::size_t k = 0;
#if defined(__SSE2__)
    // Sixteen records at a time, transposed in four rounds of byte
    // interleaving: register i starts with records 2i and 2i + 1, and every
    // round pairs registers i and i + 4, so that after the fourth register b
    // holds byte b of the sixteen records in order.
    for (; k + 16 <= count; k += 16) {
        __m128i v[planes];
        for (unsigned i = 0; i < planes; ++i)
            v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + k + 2 * i));
        for (unsigned round = 0; round < 4; ++round) {
            __m128i w[planes];
            for (unsigned i = 0; i < planes / 2; ++i) {
                w[2 * i] = _mm_unpacklo_epi8(v[i], v[i + planes / 2]);
                w[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + planes / 2]);
            }
            for (unsigned i = 0; i < planes; ++i)
                v[i] = w[i];
        }
        for (unsigned b = 0; b < planes; ++b)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(plane(b) + from + k), v[b]);
    }
#endif
    for (unsigned b = 0; b < planes; ++b) {
        std::uint8_t* out = plane(b) + from;
        for (std::size_t i = k; i < count; ++i)
            out[i] = static_cast<std::uint8_t>(records[i] >> (8 * b));
    }
}

void score_list::reserve(std::size_t count) {
    if (count <= capacity_)
        return;
    if (count > std::size_t(-1) / planes)
        throw std::bad_alloc();
    std::vector<std::uint8_t, unwritten_allocator<std::uint8_t>> grown;
    grown.resize(count * planes);
    for (unsigned b = 0; b < planes; ++b)
        if (size_ > 0)
            std::memcpy(grown.data() + b * count, plane(b), size_);
    bytes_ = std::move(grown);
    capacity_ = count;
}

void score_list::include_bounds(const timetable_score& low, const timetable_score& high) {
    for (std::size_t f = 0; f < low.size(); ++f) {
        low_[f] = bounded_ ? std::min(low_[f], low[f]) : low[f];
        high_[f] = bounded_ ? std::max(high_[f], high[f]) : high[f];
    }
    bounded_ = true;
}

} // namespace kestrix::detail
