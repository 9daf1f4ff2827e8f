/*
 * Tests the progress classes. EfficientProgressIndicator turns a fraction into an integer of a
 * given range and calls its callback only when that integer changes. GranularProgressIndicator
 * turns an integer of a range back into a fraction. subtaskable_progress_tracker splits progress
 * into nested levels of equal subtasks. BeginSubtasks opens a level inside the current subtask,
 * CompleteSubtask advances within the innermost level, and EndSubtasks closes that level,
 * returning silently to where it was opened. Closing the outermost level sets and reports the full
 * range.
 */
#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/progress_indicator.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using vorel::mediator::EfficientProgressIndicator;
using vorel::mediator::GranularProgressIndicator;
using vorel::mediator::subtaskable_progress_tracker;

namespace {

// A core-side tracker over an integer callback of range 1000 that records
// what reaches the callback.
struct recorded_tracker {
    // Filled by the tracker's callback; the lambda captures this, so a copy of the struct would
    // still write to the original's vector.
    std::vector<int> reported;
    subtaskable_progress_tracker<EfficientProgressIndicator<std::function<void(int)>>> tracker{
        EfficientProgressIndicator(kestrix::detail::ProgressIndicator{[this](int v) { reported.push_back(v); }, 1000})};
};

} // namespace

TEST(EfficientProgressIndicator, PassesOnlyChangesOfTheTruncatedValue) {
    std::vector<int> reported;
    EfficientProgressIndicator<std::function<void(int)>> indicator([&](int v) { reported.push_back(v); }, 1000);
    // -1 before any report, so the first value, even 0, counts as a change.
    EXPECT_EQ(indicator.last(), -1);
    indicator(0.0004);
    indicator(0.0009);
    indicator(0.001);
    indicator(0.0015);
    // 0.0004 and 0.0009 of 1000 both truncate to 0, and 0.001 and 0.0015 both truncate to 1, so
    // only two calls get through.
    EXPECT_EQ(reported, (std::vector<int>{0, 1}));
    EXPECT_EQ(indicator.last(), 1);

    indicator(0.9999); // truncated, not rounded
    // -0.0009 times 1000 is -0.9, which truncates to 0; that differs from the last value 999, so
    // it is passed.
    indicator(-0.0009); // truncated toward zero
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 999, 0}));
}

TEST(EfficientProgressIndicator, FractionsOutsideTheIntegerRangeAreClampedNotConverted) {
    std::vector<int> reported;
    EfficientProgressIndicator<std::function<void(int)>> indicator([&](int v) { reported.push_back(v); }, 1000);
    indicator(1e300);
    indicator(-1e300);
    indicator(std::nan(""));
    // 1e300 becomes the largest int and -1e300 the smallest, while NaN adds no entry.
    EXPECT_EQ(reported, (std::vector<int>{2147483647, -2147483647 - 1}));
}

TEST(EfficientProgressIndicator, EmptyCallbackIsABadFunctionCall) {
    // The empty callback is only noticed when the indicator is called, not when it is built.
    EfficientProgressIndicator indicator(kestrix::detail::ProgressIndicator{{}, 1000});
    EXPECT_THROW(indicator(0.5), std::bad_function_call);
}

TEST(GranularProgressIndicator, TurnsAnIntegerIntoAFraction) {
    std::vector<double> reported;
    GranularProgressIndicator<std::function<void(double)>> indicator([&](double f) { reported.push_back(f); }, 100);
    indicator(37);
    // Unlike the efficient indicator, a repeated value reaches the callback again; 37 of 100 gives
    // 0.37.
    indicator(37); // no filtering here
    indicator(100);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_DOUBLE_EQ(reported[0], 0.37);
    EXPECT_DOUBLE_EQ(reported[1], 0.37);
    EXPECT_DOUBLE_EQ(reported[2], 1.0);
}

TEST(SubtaskableProgressTracker, NestedLevelsOfARecursiveSearch) {
    recorded_tracker r;
    auto& t = r.tracker;
    // Four outer subtasks of 0.25, each split into two of 0.125; over range 1000, outer 3 reports
    // 625 and then 750.
    t.BeginSubtasks(4);
    EXPECT_TRUE(r.reported.empty()); // beginning a level reports nothing
    for (int outer = 1; outer <= 4; ++outer) {
        t.BeginSubtasks(2);
        t.CompleteSubtask();
        EXPECT_EQ(r.reported.back(), outer * 250 - 125);
        t.CompleteSubtask();
        EXPECT_EQ(r.reported.back(), outer * 250);
        const auto before = r.reported.size();
        // Closing the level returns progress to the start of this outer subtask without reporting.
        // The following CompleteSubtask lands on the value the inner level ended at, so the
        // indicator filters it out.
        t.EndSubtasks(); // back to where this outer subtask started
        EXPECT_DOUBLE_EQ(t.progress(), (outer - 1) * 0.25);
        t.CompleteSubtask(); // same integer as before: nothing reaches the callback
        EXPECT_DOUBLE_EQ(t.progress(), outer * 0.25);
        EXPECT_EQ(r.reported.size(), before);
    }
    t.EndSubtasks();
    EXPECT_DOUBLE_EQ(t.progress(), 1.0);
    EXPECT_EQ(t.depth(), 0u);
    EXPECT_EQ(r.reported, (std::vector<int>{125, 250, 375, 500, 625, 750, 875, 1000}));
}

// A level of 0 subtasks acts like a level of 1: its one completion reaches the end of the
// enclosing subtask. With an outer level of 2, this gives 500 and 1000, and the outer completions
// repeat them and are filtered.
TEST(SubtaskableProgressTracker, ZeroSubtasksCountAsOne) {
    recorded_tracker zero;
    recorded_tracker one;
    for (auto [r, count] : {std::pair{&zero, 0u}, std::pair{&one, 1u}}) {
        r->tracker.BeginSubtasks(2);
        r->tracker.BeginSubtasks(count);
        r->tracker.CompleteSubtask();
        r->tracker.EndSubtasks();
        r->tracker.CompleteSubtask();
        r->tracker.BeginSubtasks(count);
        r->tracker.CompleteSubtask();
        r->tracker.EndSubtasks();
        r->tracker.CompleteSubtask();
        r->tracker.EndSubtasks();
    }
    EXPECT_EQ(zero.reported, (std::vector<int>{500, 1000}));
    EXPECT_EQ(zero.reported, one.reported);
}

TEST(SubtaskableProgressTracker, EndingTheOutermostLevelReportsTheFullRangeDespiteRounding) {
    recorded_tracker r;
    r.tracker.BeginSubtasks(10);
    for (int i = 0; i < 10; ++i)
        r.tracker.CompleteSubtask();
    // Adding 0.1 ten times gives slightly less than 1.0, so the last report truncates to 999.
    ASSERT_LT(r.tracker.progress(), 1.0); // ten times 0.1 falls just short
    EXPECT_EQ(r.reported.back(), 999);
    // Closing the outermost level sets progress to exactly 1.0 and reports 1000.
    r.tracker.EndSubtasks();
    EXPECT_EQ(r.reported.back(), 1000);
    EXPECT_EQ(r.tracker.progress(), 1.0);
}

TEST(SubtaskableProgressTracker, CurrentTaskIndicatorReportsFractionsOfOneSubtask) {
    recorded_tracker r;
    auto& t = r.tracker;
    t.BeginSubtasks(2);
    // The indicator maps a fraction of the current subtask, the first half, onto overall progress:
    // 0.5 gives 0.25, so 250, and 0.9 gives 450.
    auto current = t.GetProgressIndicatorForCurrentTask();
    current(0.5);
    EXPECT_EQ(r.reported.back(), 250);
    current(0.9);
    EXPECT_EQ(r.reported.back(), 450);
    // CompleteSubtask moves to the end of the subtask whatever the indicator last reported.
    t.CompleteSubtask(); // continues from where the indicator was handed out
    EXPECT_EQ(r.reported.back(), 500);

    // 1.7 of the second half is 0.5 + 1.7 × 0.5 = 1.35, so 1350 is reported, beyond the range; the
    // next CompleteSubtask still lands on 1000.
    t.GetProgressIndicatorForCurrentTask()(1.7); // an overshoot does not carry over
    EXPECT_EQ(r.reported.back(), 1350);
    t.CompleteSubtask();
    EXPECT_EQ(r.reported.back(), 1000);
    t.EndSubtasks();
    EXPECT_EQ(r.reported.back(), 1000);
}

TEST(SubtaskableProgressTracker, WebsiteUpdateChainReportsWholePercentsOfTheFirstSubtask) {
    // The update job's tracker over range 1000 hands the core a range-100
    // indicator whose callback turns percents back into fractions.
    recorded_tracker job;
    job.tracker.BeginSubtasks(2);
    // The core's callback takes whole percents, and GranularProgressIndicator turns percent p into
    // p/100 for the first half's indicator.
    kestrix::detail::ProgressIndicator for_core{
        GranularProgressIndicator<std::function<void(double)>>(job.tracker.GetProgressIndicatorForCurrentTask(), 100),
        100};
    EfficientProgressIndicator core(for_core);
    // 0.374 gives 37 percent, which is 0.37 of the first half, so 185; 1.0 gives 100 percent, so
    // 500. The first CompleteSubtask repeats 500 and is filtered, and the second reports 1000.
    core(0.374);
    core(0.376); // same percent: filtered by the core's indicator
    core(1.0);
    job.tracker.CompleteSubtask();
    job.tracker.CompleteSubtask();
    job.tracker.EndSubtasks();
    EXPECT_EQ(job.reported, (std::vector<int>{185, 500, 1000}));
}

TEST(ProgressTrackerT, EveryReportReachesThePlainCallback) {
    std::vector<double> reported;
    kestrix::detail::ProgressTrackerT tracker([&](double f) { reported.push_back(f); });
    tracker.BeginSubtasks(3);
    tracker.BeginSubtasks(1000);
    for (int i = 0; i < 1000; ++i)
        tracker.CompleteSubtask();
    tracker.EndSubtasks();
    tracker.CompleteSubtask();
    tracker.CompleteSubtask();
    tracker.CompleteSubtask();
    tracker.EndSubtasks();
    ASSERT_EQ(reported.size(), 1004u);
    EXPECT_NEAR(reported[999], 1.0 / 3, 1e-12);
    EXPECT_NEAR(reported[1000], 1.0 / 3, 1e-12);
    EXPECT_EQ(reported.back(), 1.0);
}

// Closing a level when none is open throws, both before any BeginSubtasks and after the only level
// has been closed.
TEST(SubtaskableProgressTracker, UnbalancedEndIsALogicError) {
    recorded_tracker r;
    EXPECT_THROW(r.tracker.EndSubtasks(), std::logic_error);
    r.tracker.BeginSubtasks(1);
    r.tracker.EndSubtasks();
    EXPECT_THROW(r.tracker.EndSubtasks(), std::logic_error);
}
