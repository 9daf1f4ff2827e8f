#include "generation/search_progress.hpp"

#include <bit>
#include <cfloat>
#include <limits>

namespace kestrix::detail {

search_progress::search_progress(const ProgressIndicator& indicator) : indicator_(indicator) {}

double search_progress::advance(double progress, double step, std::uint64_t count) {
    // Within one binade [2^k, 2^(k+1)) every double is a multiple of the same
    // ulp u, so adding step rounds to progress + m*u with m fixed by step and
    // u alone; only a tie (step a half-ulp multiple) makes m depend on the
    // parity of progress, and after one rounded tie the sum is even and stays
    // so. Hence, once one addition started and ended inside the binade, every
    // later addition inside it adds the same exact increment, and a whole run
    // of them can be added in one exact multiplication.
    while (count > 0) {
        if (count < 4 || !(progress >= DBL_MIN)) {
            progress += step;
            --count;
            continue;
        }
        const auto exponent = std::bit_cast<std::uint64_t>(progress) >> 52;
        const double top = std::bit_cast<double>((exponent + 1) << 52);
        const double first = progress + step;
        --count;
        if (first >= top) {
            progress = first;
            continue;
        }
        const double second = first + step;
        --count;
        if (second >= top) {
            progress = second;
            continue;
        }
        const double increment = second - first;
        if (increment == 0)
            return second;
        // Keep two increments of room below top, so that every addition
        // replaced here rounds on the grid of this binade.
        const auto room = static_cast<std::uint64_t>((top - second) / increment);
        const std::uint64_t jump = room > 2 ? std::min(count, room - 2) : 0;
        progress = second + static_cast<double>(jump) * increment;
        count -= jump;
    }
    return progress;
}

void search_progress::complete_many(std::uint64_t count) {
    if (count <= 8) {
        for (; count > 0; --count)
            complete();
        return;
    }
    while (count > 0) {
        const auto until = completes_until_report(count);
        if (until == 0) {
            skip(count);
            return;
        }
        skip(until - 1);
        complete();
        count -= until;
    }
}

std::uint64_t search_progress::completes_until_report(std::uint64_t limit) const {
    if (limit == 0)
        return 0;
    const int last = indicator_.last();
    const double first = progress_ + step_;
    if (value(first) != last)
        return 1;
    // From the first addition on the fractions do not decrease, nor do their
    // values: the first one that differs from last is found by bisection.
    if (value(advance(first, step_, limit - 1)) == last)
        return 0;
    std::uint64_t same = 1;
    std::uint64_t differs = limit;
    while (differs - same > 1) {
        const auto middle = same + (differs - same) / 2;
        if (value(advance(first, step_, middle - 1)) != last)
            differs = middle;
        else
            same = middle;
    }
    return differs;
}

} // namespace kestrix::detail
