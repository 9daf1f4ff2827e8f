/*
 * Tests sequence_configuration, which records a section count per position. lock turns the counts
 * into consecutive bit ranges and a byte size. Each position takes the fewest bits that can index
 * its sections, with at least one, and the byte size is the total bit count rounded up to whole
 * bytes. The tests cover the layouts, the errors before and after locking, the caps of 255
 * positions and 255 bits, and the bit order of write_packed_index and read_packed_index, including
 * random round trips.
 */
#include "generation/sequence_configuration.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace vm = vorel::mediator;
using kestrix::detail::sequence_configuration;

namespace {

// Builds a configuration from plain counts and locks it, so the computed values can be read.
sequence_configuration locked_with(const std::vector<unsigned>& values) {
    sequence_configuration sequence;
    for (const auto value : values)
        sequence.push_back(static_cast<std::uint8_t>(value));
    sequence.lock();
    return sequence;
}

struct layout_case {
    std::string name;
    std::vector<unsigned> values;
    std::vector<sequence_configuration::range_type> ranges;
    unsigned bytes;
};

void PrintTo(const layout_case& c, std::ostream* out) { *out << c.name; }

class SequenceLayout : public testing::TestWithParam<layout_case> {};

TEST_P(SequenceLayout, RangesAndBytes) {
    const auto& c = GetParam();
    const auto sequence = locked_with(c.values);
    EXPECT_EQ(sequence.ranges(), c.ranges);
    EXPECT_EQ(sequence.bytes(), c.bytes);
}

std::vector<sequence_configuration::range_type> nine_twos() {
    std::vector<sequence_configuration::range_type> ranges;
    for (unsigned i = 0; i < 9; ++i)
        ranges.emplace_back(i, i + 1);
    return ranges;
}

// Widths: 1 or 2 sections take 1 bit, 3 or 4 take 2, 5 to 8 take 3, 9 takes 4 and 255 takes 8.
// Nine 1-bit fields make 9 bits, so 2 bytes, and 8 + 4 = 12 bits is also 2 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceLayout,
    testing::Values(layout_case{"empty", {}, {}, 0},
                    layout_case{"one_section_is_one_bit", {1}, {{0, 1}}, 1},
                    layout_case{"two_sections_one_bit", {2}, {{0, 1}}, 1},
                    layout_case{"three_and_four_two_bits", {3, 4}, {{0, 2}, {2, 4}}, 1},
                    layout_case{"five_to_eight_three_bits", {5, 8}, {{0, 3}, {3, 6}}, 1},
                    layout_case{"three_one_five", {3, 1, 5}, {{0, 2}, {2, 3}, {3, 6}}, 1},
                    layout_case{"nine_twos_two_bytes", {2, 2, 2, 2, 2, 2, 2, 2, 2}, nine_twos(), 2},
                    layout_case{"largest_meeting_eight_bits", {255, 9}, {{0, 8}, {8, 12}}, 2}),
    [](const auto& info) { return info.param.name; });

TEST(SequenceConfiguration, ErrorsOfTheLockedState) {
    sequence_configuration sequence;
    // Computed values cannot be read before lock.
    EXPECT_ERROR_T(sequence.bytes(), vm::error_t,
                   "Configuration must be locked before you can access computed values", "unknown", "bytes");
    sequence.push_back(3);
    sequence.lock();
    // After lock the configuration refuses new values and a second lock.
    EXPECT_ERROR_T(sequence.push_back(2), vm::error_t, "Unable to add value to sequence configuration",
                   "Configuration has been locked", "push_back");
    EXPECT_ERROR_T(sequence.lock(), vm::error_t, "Sequence configuration is already locked", "unknown", "lock");
    // clear returns it to an unlocked, empty state that can be filled again.
    sequence.clear();
    EXPECT_FALSE(sequence.locked());
    EXPECT_TRUE(sequence.values().empty());
}

TEST(SequenceConfiguration, RefusesLayoutsBeyondTheEightBitFields) {
    sequence_configuration positions;
    for (int i = 0; i < 256; ++i)
        positions.push_back(1);
    // 256 positions are refused even at 1 bit each, and the failed lock leaves the configuration
    // unlocked.
    EXPECT_ERROR_T(positions.lock(), vm::error_t, "Activity configuration is too large",
                   "A configuration may have at most 255 meetings", "lock");
    EXPECT_FALSE(positions.locked());

    // 32 meetings of 255 sections need 256 bits.
    sequence_configuration bits;
    for (int i = 0; i < 32; ++i)
        bits.push_back(255);
    EXPECT_ERROR_T(bits.lock(), vm::error_t, "Activity configuration is too large",
                   "A packed timetable may have at most 255 bits", "lock");

    // 255 positions and exactly 255 bits are fine: 32 bytes.
    sequence_configuration largest;
    // 255 one-bit fields make 255 bits, rounded up to 32 bytes, and the last range is bits 254 to
    // 255.
    for (int i = 0; i < 255; ++i)
        largest.push_back(2);
    largest.lock();
    EXPECT_EQ(largest.bytes(), 32);
    EXPECT_EQ(largest.ranges().back(), (sequence_configuration::range_type{254, 255}));
}

TEST(PackedIndex, MostSignificantBitFirstAndLeastSignificantBitOfEachByteFirst) {
    std::array<std::uint8_t, 2> data{};
    // index 6 = binary 110 at bits 3..5: bit 3 gets 1, bit 4 gets 1, bit 5 gets 0.
    kestrix::detail::write_packed_index(data.data(), {3, 6}, 6);
    EXPECT_EQ(data[0], 0b00011000);
    // index 2 = binary 10 across the byte boundary at bits 7..8.
    kestrix::detail::write_packed_index(data.data(), {7, 9}, 2);
    // Bit 7 is the top bit of byte 0. Bit 8, which gets the 0, is the lowest bit of byte 1, so
    // byte 1 stays 0.
    EXPECT_EQ(data[0], 0b10011000);
    EXPECT_EQ(data[1], 0);
    EXPECT_EQ(kestrix::detail::read_packed_index(data.data(), {3, 6}), 6u);
    EXPECT_EQ(kestrix::detail::read_packed_index(data.data(), {7, 9}), 2u);

    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<unsigned> values;
        for (int i = 0, n = 1 + static_cast<int>(random() % 40); i < n; ++i)
            values.push_back(1 + random() % 255);
        sequence_configuration sequence;
        unsigned bits = 0;
        for (const auto v : values) {
            // Values are added only while the total stays within the 255-bit limit, so lock always
            // succeeds.
            if (bits + sequence_configuration::bit_width(static_cast<std::uint8_t>(v)) > 255)
                break;
            bits += sequence_configuration::bit_width(static_cast<std::uint8_t>(v));
            sequence.push_back(static_cast<std::uint8_t>(v));
        }
        sequence.lock();
        // The buffer starts with a mix of set and clear bits. Each write must therefore set and
        // clear its own bits without disturbing neighbouring fields.
        std::vector<std::uint8_t> packed(sequence.bytes(), 0xA5);
        std::vector<unsigned> chosen;
        for (const auto v : sequence.values())
            chosen.push_back(random() % v);
        for (std::size_t p = 0; p < chosen.size(); ++p)
            kestrix::detail::write_packed_index(packed.data(), sequence.ranges()[p], chosen[p]);
        for (std::size_t p = 0; p < chosen.size(); ++p)
            ASSERT_EQ(kestrix::detail::read_packed_index(packed.data(), sequence.ranges()[p]), chosen[p]);
    }
}

} // namespace
