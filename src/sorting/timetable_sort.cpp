#include "sorting/timetable_sort.hpp"

#include "generation/activity_configuration.hpp"
#include "generation/timetable_set.hpp"
#include "kestrix/sort_criteria.hpp"
#include "timetable_score.hpp"
#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace kestrix::detail {

namespace {

void order_by(timetable_set& set, const std::vector<unsigned>& fields) {
    const auto& scores = set.scores();
    std::stable_sort(set.order().begin(), set.order().end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto& x = scores[a];
        const auto& y = scores[b];
        for (const unsigned f : fields)
            if (x[f] != y[f])
                return x[f] < y[f];
        return false;
    });
}

} // namespace

void sort_timetables(timetable_set& set, const std::vector<unsigned>& criteria, const ProgressIndicator& indicator) {
    if (criteria.empty())
        return;
    const auto fields = score_fields_of(criteria, set.configuration().has_alternating_weeks());
    const std::uint64_t n = set.size();
    auto& scores = set.scores();
    auto& order = set.order();
    const std::uint64_t m = scores.size();
    if (m < n) {
        // Room for every record first, so that a score and its order entry
        // are always appended together.
        scores.reserve(n);
        order.reserve(n);
        vorel::mediator::subtaskable_progress_tracker<vorel::mediator::EfficientProgressIndicator<std::function<void(int)>>>
            tracker{vorel::mediator::EfficientProgressIndicator<std::function<void(int)>>(indicator)};
        tracker.BeginSubtasks(2);
        tracker.BeginSubtasks(static_cast<unsigned>(std::min<std::uint64_t>(n - m, std::numeric_limits<unsigned>::max())));
        const timetable_scorer scorer(set);
        for (std::uint64_t t = m; t < n; ++t) {
            scores.push_back(scorer.score(t));
            order.push_back(static_cast<std::uint32_t>(t));
            tracker.CompleteSubtask();
        }
        tracker.EndSubtasks();
        tracker.CompleteSubtask();
        order_by(set, fields);
        tracker.CompleteSubtask();
        tracker.EndSubtasks();
    } else {
        order_by(set, fields);
    }
    set.criteria() = criteria;
}

} // namespace kestrix::detail
