#pragma once
// A time of day at half-hour resolution, and the half-hour grid of a day on
// which meetings are placed: 27 cells from 8:30 (cell 0) to 22:00 (the end of
// cell 26).

#include <string>

namespace kestrix::detail {

struct ClassTime {
    int hour = 0;      ///< 0-23, 24-hour clock
    bool half = false; ///< 30 minutes past the hour

    friend bool operator==(const ClassTime&, const ClassTime&) = default;
};

/// Number of half-hour cells of a day.
inline constexpr int grid_cell_count = 27;

/// The time at which cell 0 begins: 8:30.
constexpr ClassTime first_grid_time() { return ClassTime{8, true}; }

/// Index of the cell that begins at t: 2 * hour + half - 17. May lie outside
/// 0..26 for times off the grid.
constexpr int cell_index(ClassTime t) { return 2 * t.hour + (t.half ? 1 : 0) - 17; }

/// 12-hour text without am/pm: 13:30 gives "1:30", 12:00 "12:00", 9:00 "9:00".
std::string to_string(ClassTime t);

} // namespace kestrix::detail
