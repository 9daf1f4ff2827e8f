#pragma once
// The score records of a timetable set, one per storage index from 0, each
// packed into 8 bytes and kept as two planes of halves, with the lowest
// and highest value of every field.

#include "generation/unwritten_allocator.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrix::detail {

/// The score record of a timetable, one field per sort criterion (computed
/// by sorting/timetable_score.hpp), lower being better.
using timetable_score = std::array<std::uint16_t, 7>;

/// Where each field lies in a packed record: fields 0-4 take a byte each from
/// bit 0, fields 5 and 6 twelve bits each from bit 40. No field can exceed
/// its width: a timetable has 20 day masks of 27 cells, so the largest values
/// are 20 days, 200 evening and 140 morning cells, breaks of 25 and runs of
/// 27 cells, a weekday balance of 648 (six pairs of 108 against 0) and a
/// week balance of 270.
inline constexpr std::array<unsigned, 7> packed_score_shift{0, 8, 16, 24, 32, 40, 52};
inline constexpr std::array<std::uint64_t, 7> packed_score_mask{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFFF, 0xFFF};

inline std::uint64_t pack_score(const timetable_score& score) {
    std::uint64_t packed = 0;
    for (unsigned f = 0; f < score.size(); ++f)
        packed |= (score[f] & packed_score_mask[f]) << packed_score_shift[f];
    return packed;
}

inline unsigned packed_score_field(std::uint64_t packed, unsigned field) {
    return static_cast<unsigned>((packed >> packed_score_shift[field]) & packed_score_mask[field]);
}

inline timetable_score unpack_score(std::uint64_t packed) {
    timetable_score score{};
    for (unsigned f = 0; f < score.size(); ++f)
        score[f] = static_cast<std::uint16_t>(packed_score_field(packed, f));
    return score;
}

/// Where a field's value lies in the planes of a score_list: bits
/// [shift, shift + width) of the plane's word.
struct score_field_place {
    unsigned plane;
    unsigned shift;
    unsigned mask;
};

inline constexpr score_field_place place_of_field(unsigned field) {
    return {packed_score_shift[field] / 32, packed_score_shift[field] % 32,
            static_cast<unsigned>(packed_score_mask[field])};
}

/// Score records, written in place by the sorter, kept in two planes of
/// 32-bit words: plane 0 holds the low half of every packed record (fields
/// 0-3), plane 1 the high half (fields 4-6). A sort by fields of one half
/// reads only that plane, in storage order, and a record gathered on its
/// own costs at most two cache lines. Growing leaves the new records
/// unwritten, so that the threads that score them are the first to touch
/// their pages.
class score_list {
public:
    static constexpr unsigned planes = 2;
    /// Bytes kept per record.
    static constexpr unsigned record_bytes = 4 * planes;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }

    /// The record of storage index i, unpacked.
    timetable_score operator[](std::size_t i) const { return unpack_score(packed(i)); }
    /// Throws std::out_of_range beyond the records.
    timetable_score at(std::size_t i) const;

    /// The packed record of storage index i.
    std::uint64_t packed(std::size_t i) const { return plane(0)[i] | std::uint64_t{plane(1)[i]} << 32; }
    /// Half p of every record, by storage index.
    const std::uint32_t* plane(unsigned p) const { return words_.data() + p * capacity_; }
    /// One field of the record of storage index i.
    unsigned field(std::size_t i, unsigned f) const {
        const auto place = place_of_field(f);
        return (plane(place.plane)[i] >> place.shift) & place.mask;
    }

    /// Writes the packed records of storage indices [from, from + count),
    /// which must be within the size. Threads may write disjoint ranges at
    /// once.
    void store(std::size_t from, const std::uint64_t* records, std::size_t count);

    /// Room for count records. Throws std::bad_alloc with nothing changed.
    void reserve(std::size_t count);
    /// Makes the size count; records past the old size are not written.
    void resize_for_overwrite(std::size_t count) {
        reserve(count);
        size_ = count;
    }
    void clear() {
        words_ = {};
        size_ = capacity_ = 0;
        low_ = high_ = {};
        bounded_ = false;
    }

    /// The lowest and the highest value of every field over the records, or
    /// wider (a stopped scoring may leave the bounds of records it dropped);
    /// all 0 when there are none.
    const timetable_score& low() const { return low_; }
    const timetable_score& high() const { return high_; }
    /// Widens the bounds to take in [low, high].
    void include_bounds(const timetable_score& low, const timetable_score& high);

private:
    std::uint32_t* plane(unsigned p) { return words_.data() + p * capacity_; }

    std::vector<std::uint32_t, unwritten_allocator<std::uint32_t>> words_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    timetable_score low_{};
    timetable_score high_{};
    bool bounded_ = false;
};

} // namespace kestrix::detail
