#include "generation/score_list.hpp"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kestrix::detail {

timetable_score score_list::at(std::size_t i) const {
    if (i >= size_)
        throw std::out_of_range("score_list::at");
    return (*this)[i];
}

void score_list::store(std::size_t from, const std::uint64_t* records, std::size_t count) {
    std::uint32_t* low = plane(0) + from;
    std::uint32_t* high = plane(1) + from;
    for (std::size_t k = 0; k < count; ++k) {
        low[k] = static_cast<std::uint32_t>(records[k]);
        high[k] = static_cast<std::uint32_t>(records[k] >> 32);
    }
}

namespace {

// A sort by every criterion gathers the records of each group of equal
// leading fields from anywhere in the planes: with small pages nearly every
// record read also misses the address translation cache. Large pages make
// those reads about a tenth cheaper and cost the first sort nothing
// measurable. Only a hint: the system may ignore it.
void prefer_large_pages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t page = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (begin < end)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

void score_list::reserve(std::size_t count) {
    if (count <= capacity_)
        return;
    if (count > std::size_t(-1) / record_bytes)
        throw std::bad_alloc();
    std::vector<std::uint32_t, unwritten_allocator<std::uint32_t>> grown;
    grown.resize(count * planes);
    prefer_large_pages(grown.data(), grown.size() * sizeof(std::uint32_t));
    for (unsigned p = 0; p < planes; ++p)
        if (size_ > 0)
            std::memcpy(grown.data() + p * count, plane(p), size_ * sizeof(std::uint32_t));
    words_ = std::move(grown);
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
