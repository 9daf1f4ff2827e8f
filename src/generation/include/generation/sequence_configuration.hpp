#pragma once
// The bit layout of the packed timetables of one activity configuration: one
// position per meeting, holding the index of the chosen meeting section in a
// bit range just wide enough for the meeting's section count.

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrix::detail {

/// The largest number of positions, of sections at one position and of bits
/// of one packed timetable: values, bit offsets and position indices are
/// 8-bit.
inline constexpr unsigned max_packed_positions = 255;
inline constexpr unsigned max_packed_sections = 255;
inline constexpr unsigned max_packed_bits = 255;

class sequence_configuration {
public:
    using range_type = std::pair<std::uint8_t, std::uint8_t>;

    /// Appends a position whose meeting has value sections. Throws error_t
    /// ("push_back") once locked.
    void push_back(std::uint8_t value);

    /// Computes the bit ranges and the byte count. Throws error_t ("lock")
    /// when already locked, and when the layout would not fit the 8-bit
    /// fields (more than 255 positions or more than 255 bits).
    void lock();

    /// Back to an empty, unlocked layout.
    void clear();

    bool locked() const { return locked_; }
    const std::vector<std::uint8_t>& values() const { return values_; }

    /// Bytes of one packed timetable. Throws error_t ("bytes") when not locked.
    std::uint8_t bytes() const;

    /// Per position the bit range [start, end) of the chosen section's index;
    /// meaningful only when locked.
    const std::vector<range_type>& ranges() const { return ranges_; }

    /// Bits needed for the indices 0 .. value - 1 (at least one).
    static unsigned bit_width(std::uint8_t value);

private:
    bool locked_ = false;
    std::vector<std::uint8_t> values_;
    std::uint8_t bytes_ = 0;
    std::vector<range_type> ranges_;
};

/// Writes index into range of the packed timetable at data, most significant
/// bit first: bit j of the range (counted from its start) receives bit
/// (width - 1 - j) of index; bit b of the string is bit b % 8 of byte b / 8.
void write_packed_index(std::uint8_t* data, sequence_configuration::range_type range, unsigned index);

/// Reads back what write_packed_index wrote.
unsigned read_packed_index(const std::uint8_t* data, sequence_configuration::range_type range);

} // namespace kestrix::detail
