// How a handler's long operation ends: completed, stopped quietly, or
// failed with its error shown.
#include "gui_harness.hpp"

#include "stoppable_run.hpp"

#include <new>

using namespace kestrix::gui_test;
using kestrix::ui::run_outcome;
using kestrix::ui::RunStoppable;

TEST(StoppableRun, AStopShowsNothingAndAnyOtherFailureIsShownInFull) {
    EXPECT_EQ(RunStoppable([] {}), run_outcome::completed);
    // The harness fails the test on any dialog no expectation answers.
    EXPECT_EQ(RunStoppable([] { throw vorel::mediator::gracefully_stop_exception(); }), run_outcome::stopped);

    const vorel::mediator::error_t error("Invalid timetable predicate id", "unknown", "must_find");
    wxTEST_DIALOG(EXPECT_EQ(RunStoppable([&] { throw error; }), run_outcome::failed),
                  MessageBox(error.what(), "Message"));
    wxTEST_DIALOG(EXPECT_EQ(RunStoppable([] { throw std::bad_alloc(); }), run_outcome::failed),
                  MessageBox(std::bad_alloc().what(), "Message"));
}
