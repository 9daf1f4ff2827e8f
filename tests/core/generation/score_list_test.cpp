/*
 * Tests score_list, a store of packed 64-bit score records. Records are written in batches that
 * may start and end at any index, then read back packed, unpacked and field by field. It also
 * checks that records survive reserve and growth, that at() rejects an index at the size, and that
 * clear releases the capacity.
 */
#include "generation/score_list.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kestrix::detail;

// A random record with every field within its width.
std::uint64_t random_record(std::mt19937_64& random) {
    timetable_score score{};
    // Masking each field to its width keeps the packing lossless, so unpacking must give back the
    // same score.
    for (unsigned f = 0; f < score.size(); ++f)
        score[f] = static_cast<std::uint16_t>(random() & packed_score_mask[f]);
    return pack_score(score);
}

struct store_case {
    const char* name;
    std::size_t size;
    /// Records stored at once, from index 0 on.
    std::vector<std::size_t> batches;
};

// Batches that start anywhere and end anywhere give the same records.
const store_case store_cases[] = {
    {"one record", 1, {1}},
    {"sixteen", 16, {16}},
    {"fifteen then seventeen", 32, {15, 17}},
    {"odd batches", 100, {3, 33, 16, 1, 47}},
    {"many whole batches and a tail", 1000, {999, 1}},
};

class ScoreListStore : public ::testing::TestWithParam<store_case> {};

TEST_P(ScoreListStore, KeepsEveryRecordAndField) {
    const auto& c = GetParam();
    // Seeding with the size makes each case reproducible.
    std::mt19937_64 random(c.size);
    std::vector<std::uint64_t> records(c.size);
    for (auto& r : records)
        r = random_record(random);
    score_list scores;
    // store writes into records that already exist, so the size is set first.
    scores.resize_for_overwrite(c.size);
    std::size_t from = 0;
    for (const auto batch : c.batches) {
        scores.store(from, records.data() + from, batch);
        from += batch;
    }
    ASSERT_EQ(from, c.size);
    for (std::size_t i = 0; i < c.size; ++i) {
        ASSERT_EQ(scores.packed(i), records[i]) << "record " << i;
        const auto unpacked = unpack_score(records[i]);
        ASSERT_EQ(scores[i], unpacked) << "record " << i;
        for (unsigned f = 0; f < unpacked.size(); ++f)
            ASSERT_EQ(scores.field(i, f), unpacked[f]) << "record " << i << " field " << f;
    }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
INSTANTIATE_TEST_SUITE_P(Batches, ScoreListStore, ::testing::ValuesIn(store_cases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (auto& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Growing moves every plane: the records stored before stay, whatever the
// new capacity.
TEST(ScoreList, GrowingKeepsTheRecords) {
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> records(300);
    for (auto& r : records)
        r = random_record(random);
    score_list scores;
    scores.resize_for_overwrite(37);
    scores.store(0, records.data(), 37);
    // reserve gives exactly the asked capacity and leaves the size at 37.
    scores.reserve(300);
    EXPECT_EQ(scores.capacity(), 300u);
    EXPECT_EQ(scores.size(), 37u);
    scores.resize_for_overwrite(300);
    scores.store(37, records.data() + 37, 300 - 37);
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(scores.packed(i), records[i]) << "record " << i;
    // Index 300 equals the size, which is the first invalid index.
    EXPECT_THROW(scores.at(300), std::out_of_range);
    scores.clear();
    EXPECT_TRUE(scores.empty());
    // clear gives back the storage as well, leaving capacity 0.
    EXPECT_EQ(scores.capacity(), 0u);
}

} // namespace
