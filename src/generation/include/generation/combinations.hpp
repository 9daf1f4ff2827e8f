#pragma once
// r-element subsets of {1, ..., n} in increasing lexicographic order: the rows
// from which the configurations of a course load are built.

#include <cstdint>
#include <vector>

namespace kestrix::detail {

/// The most configurations a course load may have: beyond it the user is
/// asked to choose the terms of some courses first.
inline constexpr std::uint64_t max_configurations = 10000;

/// C(n, r) computed incrementally as C * (n - i) / (i + 1), every product
/// checked; 0 when r > n. Throws error_t ("combination_count") when the
/// count does not fit in 64 bits.
std::uint64_t combination_count(unsigned n, unsigned r);

/// Every r-element subset of {1, ..., n}, one row of r values each, in
/// increasing lexicographic order. Throws error_t ("add_combinations") when
/// n < r, and error_t ("generate_combinations") when there would be more
/// than max_configurations rows.
std::vector<std::vector<unsigned>> generate_combinations(unsigned n, unsigned r);

/// Writes every r-element subset of {first, ..., first + n - 1} into columns
/// column .. column + r - 1 of the rows of table starting at row.
void add_combinations(unsigned n, unsigned r, unsigned first, unsigned column, std::size_t row,
                      std::vector<std::vector<unsigned>>& table);

} // namespace kestrix::detail
