/*
 * Tests the generation of r-element subsets of 1..n as rows, and combination_count. The rows come
 * in increasing lexicographic order, each row is sorted with no repeats, and for every n up to 14
 * the number of rows equals the count. The count stays exact up to the 64-bit limit. Errors are
 * checked for N < R, for counts that do not fit in 64 bits and for more than 10000 rows.
 */
#include "generation/combinations.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vm = vorel::mediator;
using kestrix::detail::combination_count;
using kestrix::detail::generate_combinations;

namespace {

TEST(Combinations, RowsInIncreasingLexicographicOrder) {
    const std::vector<std::vector<unsigned>> expected{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    EXPECT_EQ(generate_combinations(4, 2), expected);
    // With r = 0 there is exactly one row, and it is empty, even for n = 0.
    EXPECT_EQ(generate_combinations(3, 0), std::vector<std::vector<unsigned>>(1));
    EXPECT_EQ(generate_combinations(3, 3), (std::vector<std::vector<unsigned>>{{1, 2, 3}}));
    EXPECT_EQ(generate_combinations(0, 0), std::vector<std::vector<unsigned>>(1));
}

TEST(Combinations, EveryRowIsASubsetAndRowsAreDistinctAndSorted) {
    for (unsigned n = 0; n <= 14; ++n)
        for (unsigned r = 0; r <= n; ++r) {
            const auto rows = generate_combinations(n, r);
            // This ties the two functions together: the rows produced must number exactly what
            // combination_count predicts.
            ASSERT_EQ(rows.size(), combination_count(n, r)) << n << " " << r;
            for (const auto& row : rows) {
                ASSERT_TRUE(std::is_sorted(row.begin(), row.end()));
                ASSERT_EQ(std::adjacent_find(row.begin(), row.end()), row.end());
                if (!row.empty()) {
                    // Members are 1-based, so every element lies in 1..n.
                    ASSERT_TRUE(row.front() >= 1 && row.back() <= n);
                }
            }
            // Comparing vectors orders them lexicographically, so this checks the order of the
            // rows. Because they are sorted, adjacent_find then rules out duplicate rows.
            ASSERT_TRUE(std::is_sorted(rows.begin(), rows.end()));
            ASSERT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end());
        }
}

TEST(Combinations, CountIsExactWhereThirtyTwoBitProductsOverflow) {
    EXPECT_EQ(combination_count(18, 9), 48620u);
    EXPECT_EQ(combination_count(40, 20), 137846528820ull);
    EXPECT_EQ(combination_count(67, 33), 14226520737620288370ull);
    // When R exceeds N the count is simply 0, while generate_combinations reports that case as an
    // error.
    EXPECT_EQ(combination_count(5, 7), 0u);
    EXPECT_ERROR_T(combination_count(70, 35), vm::error_t, "Unable to count combinations",
                   "C(70, 35) does not fit in 64 bits", "combination_count");
}

TEST(Combinations, Errors) {
    EXPECT_ERROR_T(generate_combinations(2, 3), vm::error_t, "Unable to generate combinations",
                   "N must be greater than or equal to R", "add_combinations");
    // C(16, 8) = 12870 is over the 10000-row cap and is refused, while C(15, 7) = 6435 is allowed.
    EXPECT_EQ(combination_count(16, 8), 12870u);
    EXPECT_ERROR_T(generate_combinations(16, 8), vm::error_t, "Unable to generate combinations",
                   "There would be 12870 combinations, more than 10000", "generate_combinations");
    EXPECT_EQ(generate_combinations(15, 7).size(), 6435u);
}

} // namespace
