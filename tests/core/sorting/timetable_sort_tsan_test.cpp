// Sorting a set large enough for its scoring and counting to be shared with
// helper threads, stopped while they work and then finished: run under
// ThreadSanitizer by tools/setup.sh.
#include "sorting/timetable_sort.hpp"

#include "core/sorting/generated_set.hpp"
#include "kestrix/sort_criteria.hpp"
#include "sorting/timetable_score.hpp"
#include "vorel/core/error.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrix::detail;
using namespace kestrix::detail::test;
namespace vm = vorel::mediator;

TEST(TimetableSortThreads, StoppedWhileHelpersScoreThenFinished) {
    generated_set made;
    auto& set = generate_shared_work_set(made);
    ASSERT_GT(set.size(), 200000u);

    // The first report stops it: there is always one, however soon the
    // helpers are done.
    const ProgressIndicator stopping{[](int) { throw vm::gracefully_stop_exception(); }, 1000};
    EXPECT_THROW(sort_timetables(set, {less_morning_classes}, stopping), vm::gracefully_stop_exception);
    ASSERT_EQ(set.order().size(), set.scores().size());

    sort_timetables(set, {less_morning_classes, more_days_off}, {[](int) {}, 1000});
    ASSERT_EQ(set.scores().size(), set.size());
    const timetable_scorer plain(set);
    for (std::uint64_t t = 0; t < set.size(); t += 97)
        ASSERT_EQ(set.scores()[t], plain.score(t)) << t;
    for (std::uint64_t d = 1; d < set.size(); ++d) {
        const auto a = set.scores()[set.order()[d - 1]];
        const auto b = set.scores()[set.order()[d]];
        ASSERT_TRUE(a[morning_cells] < b[morning_cells] ||
                    (a[morning_cells] == b[morning_cells] &&
                     (a[days_with_classes] < b[days_with_classes] ||
                      (a[days_with_classes] == b[days_with_classes] && set.order()[d - 1] < set.order()[d]))))
            << d;
    }
}
