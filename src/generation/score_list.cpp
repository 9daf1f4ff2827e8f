#include "generation/score_list.hpp"

#include <algorithm>

namespace kestrix::detail {

void score_list::include_bounds(const timetable_score& low, const timetable_score& high) {
    for (std::size_t f = 0; f < low.size(); ++f) {
        low_[f] = bounded_ ? std::min(low_[f], low[f]) : low[f];
        high_[f] = bounded_ ? std::max(high_[f], high[f]) : high[f];
    }
    bounded_ = true;
}

} // namespace kestrix::detail
