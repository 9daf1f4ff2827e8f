#pragma once
// The colours of a configuration's courses on the drawn timetable: as many
// well-separated colours as there are courses, taken from a grid over the
// colour cube, and dealt to the courses in a random order each time a
// display is built. No wxWidgets in this header.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kestrix::detail {
class CourseLoad;
}

namespace kestrix_ui::detail {

struct colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const colour&, const colour&) = default;
    friend auto operator<=>(const colour&, const colour&) = default;
};

/// Course (activity) code -> colour of its blocks.
using colour_map = std::map<std::string, colour>;

/// n well-separated colours, in a fixed order: (240, 0, 0) for one course;
/// otherwise the k levels 0, s, 2s, ... (s = 240 / (k - 1), rounded down)
/// per channel of the smallest k with k^3 >= n, reduced pass by pass by
/// moving the colour closest on average to the others still in play to the
/// back, and the first n kept. Empty for n = 0.
std::vector<colour> spread_colours(unsigned n);

/// Shuffles colours uniformly (Fisher-Yates) with random.
void shuffle_colours(std::vector<colour>& colours, std::mt19937& random);

/// The generator behind every display's shuffle: one per process, seeded on
/// first use from the wall clock (the low 32 bits of its nanoseconds).
/// Interface thread only.
std::mt19937& colour_random();

class timetable_drawer {
public:
    /// The colours of the courses of selected configuration `set` of a
    /// course load whose timetables are generated: spread_colours of the
    /// selected course count, shuffled by colour_random(), the i-th to the
    /// configuration's i-th course. Throws error_t ("timetable_drawer") when
    /// the configuration does not hold exactly one entry per selected course.
    timetable_drawer(const kestrix::detail::CourseLoad& course_load, unsigned set);

    const colour_map& colours() const { return colours_; }

private:
    colour_map colours_;
};

} // namespace kestrix_ui::detail
