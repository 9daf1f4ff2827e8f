/*
 * Counts and lists the r-element subsets of 1..n. combination_count works from the smaller of r
 * and n - r and throws instead of overflowing. generate_combinations sizes a table with that many
 * rows and has add_combinations fill it in lexicographic order, each row ascending.
 */
#include "generation/combinations.hpp"

#include "vorel/core/error.hpp"

#include <algorithm>
#include <numeric>
#include <string>

namespace kestrix::detail {

using vorel::mediator::error_t;

std::uint64_t combination_count(unsigned n, unsigned r) {
    if (r > n)
        return 0;
    const unsigned m = std::min(r, n - r);
    std::uint64_t count = 1;
    for (unsigned i = 0; i < m; ++i) {
        // count is C(n, i) and C(n, i) * (n - i) is divisible by i + 1;
        // dividing first keeps every intermediate value at most C(n, i + 1).
        const std::uint64_t g = std::gcd(count, std::uint64_t{i + 1});
        // For C(6, 3): 1 × 6 = 6, then g = 2 gives 3 × 5 = 15, then g = 3 gives 5 × 4 = 20.
        const std::uint64_t factor = (n - i) / ((i + 1) / g);
        if (__builtin_mul_overflow(count / g, factor, &count))
            throw error_t("Unable to count combinations",
                          "C(" + std::to_string(n) + ", " + std::to_string(r) + ") does not fit in 64 bits",
                          "combination_count");
    }
    return count;
}

std::vector<std::vector<unsigned>> generate_combinations(unsigned n, unsigned r) {
    if (n < r)
        throw error_t("Unable to generate combinations", "N must be greater than or equal to R", "add_combinations");
    const auto count = combination_count(n, r);
    if (count > max_configurations)
        throw error_t("Unable to generate combinations",
                      "There would be " + std::to_string(count) + " combinations, more than " +
                          std::to_string(max_configurations),
                      "generate_combinations");
    std::vector<std::vector<unsigned>> table(count, std::vector<unsigned>(r));
    add_combinations(n, r, 1, 0, 0, table);
    return table;
}

void add_combinations(unsigned n, unsigned r, unsigned first, unsigned column, std::size_t row,
                      std::vector<std::vector<unsigned>>& table) {
    if (n < r)
        throw error_t("Unable to generate combinations", "N must be greater than or equal to R", "add_combinations");
    // With r = 0 there is nothing left to write; for C(n, 0) the table is one empty row.
    if (r == 0)
        return;
    // Each value v for this column heads a block of C(n - 1 - k, r - 1) rows, whose later columns
    // the recursion fills from v + 1 on. For n = 4, r = 2 the blocks are {1,2},{1,3},{1,4}, then
    // {2,3},{2,4}, then {3,4}.
    for (unsigned k = 0; k <= n - r; ++k) {
        const unsigned v = first + k;
        add_combinations(n - 1 - k, r - 1, v + 1, column + 1, row, table);
        const auto g = combination_count(n - 1 - k, r - 1);
        for (std::uint64_t j = 0; j < g; ++j)
            table.at(row + j).at(column) = v;
        row += g;
    }
}

} // namespace kestrix::detail
