#include "vorel/core/cancellable_progress_indicator.hpp"
#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/progress_indicator.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include "support/expect_error.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace vm = vorel::mediator; // glibc has an error_t of its own

namespace {

// Stands in for the progress bar and the event loop: records what the bar
// showed, and runs on_events as the "user" during event processing.
struct gauge_record {
    std::vector<int> values;
    int event_rounds = 0;
    std::function<void(int shown)> on_events;
};

struct stand_in_gauge {
    std::shared_ptr<gauge_record> record = std::make_shared<gauge_record>();

    void SetValueAndRefresh(int value) { record->values.push_back(value); }
    void ProcessPendingEvents() {
        ++record->event_rounds;
        if (record->on_events)
            record->on_events(record->values.back());
    }
};

using cancellable = vm::CancellableProgressIndicator<stand_in_gauge, 0>;

// A generation-like operation: ten levels of a thousand candidates, reported
// through a tracker over the integer callback, as the core does it. Calls
// after_each(n) after the n-th candidate (counted from 1).
void run_operation(const kestrix::detail::ProgressIndicator& indicator, int& completed,
                   const std::function<void(int)>& after_each = {}) {
    vm::subtaskable_progress_tracker tracker{vm::EfficientProgressIndicator(indicator)};
    completed = 0;
    tracker.BeginSubtasks(10);
    for (int outer = 0; outer < 10; ++outer) {
        tracker.BeginSubtasks(1000);
        for (int inner = 0; inner < 1000; ++inner) {
            tracker.CompleteSubtask();
            ++completed;
            if (after_each)
                after_each(completed);
        }
        tracker.EndSubtasks();
        tracker.CompleteSubtask();
    }
    tracker.EndSubtasks();
}

kestrix::detail::ProgressIndicator for_core(const cancellable& indicator) {
    return {std::function<void(int)>(indicator), 1000};
}

} // namespace

TEST(CancellableProgressIndicator, ShowsTheValueProcessesEventsThenChecksTheStopFlag) {
    stand_in_gauge gauge;
    cancellable indicator(gauge);
    indicator(7);
    EXPECT_EQ(gauge.record->values, (std::vector<int>{7}));
    EXPECT_EQ(gauge.record->event_rounds, 1);

    std::function<void(int)> copy = indicator; // shares the flag
    indicator.RequestStop();
    EXPECT_TRUE(indicator.StopRequested());
    EXPECT_ERROR_T(copy(8), vm::gracefully_stop_exception, "Unable to continue execution of algorithm",
                   "The algorithm has been requested to stop", "unknown");
    // The value was shown and events processed before the check.
    EXPECT_EQ(gauge.record->values.back(), 8);
    EXPECT_EQ(gauge.record->event_rounds, 2);
    // A stop request stays until the next reset.
    EXPECT_THROW(indicator(9), vm::gracefully_stop_exception);
}

TEST(CancellableProgressIndicator, StopPressedWhileProcessingEventsEndsTheOperationAt400) {
    stand_in_gauge gauge;
    cancellable indicator(gauge);
    int completed = 0;
    int candidate_showing_400 = 0;
    gauge.record->on_events = [&](int shown) {
        if (shown == 400) {
            candidate_showing_400 = completed + 1;
            indicator.RequestStop(); // the user's Cancel, handled inside the event processing
        }
    };
    EXPECT_ERROR_T(run_operation(for_core(indicator), completed), vm::gracefully_stop_exception,
                   "Unable to continue execution of algorithm", "The algorithm has been requested to stop",
                   "unknown");
    EXPECT_EQ(gauge.record->values.back(), 400);
    EXPECT_EQ(gauge.record->values.size(), 401u); // 0 ... 400, each once
    ASSERT_GT(candidate_showing_400, 3990);
    EXPECT_EQ(completed, candidate_showing_400 - 1); // that candidate's report threw
}

TEST(CancellableProgressIndicator, StopRequestedBetweenReportsTakesEffectAtTheNextChangeOfValue) {
    stand_in_gauge gauge;
    cancellable indicator(gauge);
    int completed = 0;
    int candidate_showing_401 = 0;
    gauge.record->on_events = [&](int shown) {
        if (shown == 401)
            candidate_showing_401 = completed + 1;
    };
    int stop_requested_after = 0;
    EXPECT_THROW(run_operation(for_core(indicator), completed,
                               [&](int n) {
                                   if (gauge.record->values.back() == 400 && stop_requested_after == 0) {
                                       stop_requested_after = n;
                                       indicator.RequestStop();
                                   }
                               }),
                 vm::gracefully_stop_exception);
    // The candidates after the request report 400 again, which reaches
    // nobody; the first one that moves the gauge to 401 ends the operation.
    EXPECT_EQ(gauge.record->values.back(), 401);
    EXPECT_GT(candidate_showing_401, stop_requested_after + 5);
    EXPECT_EQ(completed, candidate_showing_401 - 1);
}

TEST(CancellableProgressIndicator, AfterResetTheSameIndicatorRunsANewOperationToTheEnd) {
    stand_in_gauge gauge;
    cancellable indicator(gauge);
    int completed = 0;
    EXPECT_THROW(run_operation(for_core(indicator), completed,
                               [&](int n) {
                                   if (n == 4005) // the gauge shows 400 here
                                       indicator.RequestStop();
                               }),
                 vm::gracefully_stop_exception);

    indicator.Reset();
    EXPECT_FALSE(indicator.StopRequested());
    EXPECT_EQ(gauge.record->values.back(), 0);

    gauge.record->values.clear();
    EXPECT_NO_THROW(run_operation(for_core(indicator), completed));
    EXPECT_EQ(completed, 10000);
    ASSERT_EQ(gauge.record->values.size(), 1001u);
    EXPECT_EQ(gauge.record->values.front(), 0);
    EXPECT_EQ(gauge.record->values.back(), 1000);
}

TEST(CancellableProgressIndicator, ResetNeitherProcessesEventsNorChecksTheFlag) {
    // Reset runs inside event handlers: a stop requested while it processed
    // events would throw out of a handler where nothing catches it.
    stand_in_gauge gauge;
    cancellable indicator(gauge);
    gauge.record->on_events = [&](int) { indicator.RequestStop(); };
    indicator.RequestStop();
    EXPECT_NO_THROW(indicator.Reset());
    EXPECT_EQ(gauge.record->event_rounds, 0);
    EXPECT_EQ(gauge.record->values, (std::vector<int>{0}));
    EXPECT_FALSE(indicator.StopRequested());
    // The next report processes events as usual, and the stop pressed there counts.
    EXPECT_THROW(indicator(1), vm::gracefully_stop_exception);
    EXPECT_EQ(gauge.record->event_rounds, 1);
}
