/*
 * Builds the map from course code to block colour that a timetable display uses. spread_colours
 * picks n well-separated colours from a grid over the colour cube. shuffle_colours deals them in
 * random order using the process-wide generator from colour_random. The timetable_drawer
 * constructor ties these together: it fetches the selected configuration, checks that it has one
 * session entry per selected course, and stores palette entry i under the code of session entry i.
 */
#include "kestrix-ui/timetable_drawer.hpp"

#include "kestrix/course_load.hpp"
#include "vorel/core/error.hpp"

#include <chrono>
#include <cstdlib>
#include <utility>

namespace kestrix_ui::detail {

std::vector<colour> spread_colours(unsigned n) {
    if (n == 0)
        return {};
    if (n == 1)
        return {colour{240, 0, 0}};
    // k starts at 2 so that the divisor k - 1 is at least 1. For n = 10 the loop stops at k = 3,
    // since 8 < 10 <= 27.
    unsigned k = 2;
    while (k * k * k < n)
        ++k;
    // Exactly k levels per channel: counting up to 240 in steps of the
    // rounded-down step would give more than k levels once k passes 80, and
    // none at all past 241.
    const unsigned step = 240 / (k - 1);
    std::vector<colour> candidates(k * k * k);
    std::size_t next = 0;
    for (unsigned r = 0; r < k; ++r)
        for (unsigned g = 0; g < k; ++g)
            for (unsigned b = 0; b < k; ++b)
                candidates[next++] = colour{static_cast<std::uint8_t>(r * step), static_cast<std::uint8_t>(g * step),
                                            static_cast<std::uint8_t>(b * step)};

    // Each pass sends the colour nearest on average to the others still in
    // play to the back, so the front keeps the most distinct ones.
    const auto distance = [](const colour& a, const colour& b) {
        return static_cast<unsigned>(std::abs(a.red - b.red) + std::abs(a.green - b.green) +
                                     std::abs(a.blue - b.blue));
    };
    // b is the size of the front still in play; a colour swapped to index b - 1 leaves it. For n =
    // 10, k = 3 and step = 120, so all 27 candidates are ranked and the first 10 are kept.
    for (std::size_t b = candidates.size(); b >= 1; --b) {
        std::size_t nearest = 0;
        unsigned smallest = 0;
        for (std::size_t i = 0; i < b; ++i) {
            unsigned average = 0;
            for (std::size_t j = 0; j < b; ++j)
                average += distance(candidates[i], candidates[j]) / static_cast<unsigned>(b);
            // On a tie the lowest index wins, so the order is fixed for a given n.
            if (i == 0 || average < smallest) {
                smallest = average;
                nearest = i;
            }
        }
        std::swap(candidates[nearest], candidates[b - 1]);
    }
    candidates.resize(n);
    return candidates;
}

void shuffle_colours(std::vector<colour>& colours, std::mt19937& random) {
    for (std::size_t i = colours.size(); i > 1; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i - 1);
        // Swapping the last of the i unshuffled slots with any of them, itself included, gives
        // every order the same chance.
        std::swap(colours[i - 1], colours[pick(random)]);
    }
}

std::mt19937& colour_random() {
    // A function-local static is seeded on the first call only; later calls share its state, so
    // successive displays get different orders.
    static std::mt19937 random(static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count()));
    return random;
}

timetable_drawer::timetable_drawer(const kestrix::detail::CourseLoad& course_load, unsigned set) {
    const auto configuration = course_load.DescribeSelectedConfiguration(set);
    const unsigned courses = course_load.GetSelectedCourseCount();
    // This check runs before the loop below indexes sessions by course number, which would read
    // past the end if there were fewer entries than courses.
    if (configuration.sessions.size() != courses)
        throw vorel::mediator::error_t("The configuration does not hold one entry per selected course", "unknown",
                                       "timetable_drawer");
    auto palette = spread_colours(courses);
    shuffle_colours(palette, colour_random());
    for (std::size_t i = 0; i < courses; ++i)
        colours_[configuration.sessions[i].first] = palette[i];
}

} // namespace kestrix_ui::detail
