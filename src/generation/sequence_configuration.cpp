/*
 * Collects one small value per position and, on lock, gives each a run of bits wide enough for its
 * indices and works out the bytes of a packed timetable. Values may be added only before lock, and
 * clear unlocks. write_packed_index and read_packed_index store and load an index in a run, most
 * significant bit first.
 */
#include "generation/sequence_configuration.hpp"

#include "vorel/core/error.hpp"

namespace kestrix::detail {

using vorel::mediator::error_t;

void sequence_configuration::push_back(std::uint8_t value) {
    if (locked_)
        throw error_t("Unable to add value to sequence configuration", "Configuration has been locked", "push_back");
    values_.push_back(value);
}

// The smallest width of at least one bit with 2^width not below value: 5 needs 3 bits (indices 0
// to 4), 4 needs 2, and 0 or 1 need 1.
unsigned sequence_configuration::bit_width(std::uint8_t value) {
    unsigned width = 1;
    while ((1u << width) < value)
        ++width;
    return width;
}

void sequence_configuration::lock() {
    if (locked_)
        throw error_t("Sequence configuration is already locked", "unknown", "lock");
    // Both size checks run before ranges are rebuilt, so a throw leaves the configuration unlocked
    // and its ranges untouched.
    if (values_.size() > max_packed_positions)
        throw error_t("Activity configuration is too large",
                      "A configuration may have at most 255 meetings", "lock");
    unsigned offset = 0;
    for (const auto value : values_)
        offset += bit_width(value);
    if (offset > max_packed_bits)
        throw error_t("Activity configuration is too large",
                      "A packed timetable may have at most 255 bits", "lock");
    ranges_.clear();
    offset = 0;
    // E.g. values {3, 5} give widths 2 and 3, ranges [0, 2) and [2, 5), and one byte.
    for (const auto value : values_) {
        const unsigned width = bit_width(value);
        ranges_.emplace_back(static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset + width));
        offset += width;
    }
    // Rounds up to whole bytes: 9 bits need 2.
    bytes_ = static_cast<std::uint8_t>((offset + 7) / 8);
    locked_ = true;
}

void sequence_configuration::clear() {
    locked_ = false;
    values_.clear();
    ranges_.clear();
    bytes_ = 0;
}

std::uint8_t sequence_configuration::bytes() const {
    if (!locked_)
        throw error_t("Configuration must be locked before you can access computed values", "unknown", "bytes");
    return bytes_;
}

void write_packed_index(std::uint8_t* data, sequence_configuration::range_type range, unsigned index) {
    const unsigned width = range.second - range.first;
    for (unsigned j = 0; j < width; ++j) {
        const unsigned bit = range.first + j;
        // Bit b lives at bit b % 8 of byte b / 8; the range's first bit takes the index's top bit,
        // so index 5 in a 3-bit range from bit 2 sets bits 2 and 4 and clears bit 3.
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        // Clearing the zero bits matters because the bytes may already hold an older index.
        if ((index >> (width - 1 - j)) & 1u)
            data[bit / 8] |= mask;
        else
            data[bit / 8] &= static_cast<std::uint8_t>(~mask);
    }
}

// The inverse of write_packed_index, reading the range's first bit as the top bit of the index.
unsigned read_packed_index(const std::uint8_t* data, sequence_configuration::range_type range) {
    const unsigned width = range.second - range.first;
    unsigned index = 0;
    for (unsigned j = 0; j < width; ++j) {
        const unsigned bit = range.first + j;
        index = (index << 1) | ((data[bit / 8] >> (bit % 8)) & 1u);
    }
    return index;
}

} // namespace kestrix::detail
