#include "gui_harness.hpp"

#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/progress_indicator.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"
#include "vorel/wx/DelayedInitFrame.hpp"
#include "vorel/wx/GaugeProgressIndicator.hpp"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/app.h>

namespace vm = vorel::mediator;
using namespace kestrix::gui_test;

namespace {

// A long operation reported through the core's tracker: 50 steps of 20.
int RunOperation(const kestrix::detail::ProgressIndicator& indicator) {
    vm::subtaskable_progress_tracker tracker{vm::EfficientProgressIndicator(indicator)};
    int completed = 0;
    tracker.BeginSubtasks(50);
    for (int outer = 0; outer < 50; ++outer) {
        tracker.BeginSubtasks(20);
        for (int inner = 0; inner < 20; ++inner) {
            tracker.CompleteSubtask();
            ++completed;
        }
        tracker.EndSubtasks();
        tracker.CompleteSubtask();
    }
    tracker.EndSubtasks();
    return completed;
}

class GaugeTest : public testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "progress", wxPoint(10, 10), wxSize(400, 120));
        gauge = new wxGauge(frame, wxID_ANY, 1000, wxPoint(10, 10), wxSize(300, 20));
        stop = new wxButton(frame, wxID_ANY, "&Interrupt", wxPoint(10, 40));
        frame->Show();
        YieldFor(std::chrono::milliseconds(20));
    }
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = nullptr;
    wxGauge* gauge = nullptr;
    wxButton* stop = nullptr;
};

} // namespace

TEST_F(GaugeTest, OperationRunsToTheEndMovingTheGauge) {
    vm::GaugeCancellableProgressIndicator indicator{vm::GaugeProgressIndicator(gauge)};
    indicator.Reset();
    EXPECT_EQ(RunOperation({indicator, 1000}), 1000);
    EXPECT_EQ(gauge->GetValue(), 1000);
}

TEST_F(GaugeTest, ButtonPressedDuringTheOperationStopsItAtTheNextReportAndResetRearmsIt) {
    vm::GaugeCancellableProgressIndicator indicator{vm::GaugeProgressIndicator(gauge)};
    stop->Bind(wxEVT_BUTTON, [indicator](wxCommandEvent&) { indicator.RequestStop(); });
    int value_at_press = -1;
    // The press arrives as a queued event, as a real click does: only the
    // event processing inside the progress report can deliver it.
    std::function<void(int)> reporting = [&](int value) {
        if (value == 400) {
            value_at_press = value;
            wxCommandEvent press(wxEVT_BUTTON, stop->GetId());
            press.SetEventObject(stop);
            stop->GetEventHandler()->AddPendingEvent(press);
        }
        indicator(value);
    };
    indicator.Reset();
    EXPECT_THROW(RunOperation({reporting, 1000}), vm::gracefully_stop_exception);
    EXPECT_EQ(value_at_press, 400);
    // The press was handled in the report of 400, so that report threw.
    EXPECT_EQ(gauge->GetValue(), 400);

    indicator.Reset();
    EXPECT_EQ(gauge->GetValue(), 0);
    EXPECT_EQ(RunOperation({indicator, 1000}), 1000);
}

namespace {

class CountingFrame : public vm::DelayedInitFrame {
public:
    CountingFrame()
        : DelayedInitFrame(nullptr, wxID_ANY, "delayed", wxPoint(20, 20), wxSize(200, 100), wxDEFAULT_FRAME_STYLE,
                           "frame") {}
    void DelayedInit() override {
        ++calls;
        // A nested event loop, as a dialog or a progress report runs one:
        // it delivers more idle events to this frame.
        for (int i = 0; i < 5; ++i) {
            wxWakeUpIdle();
            wxYield();
        }
    }
    int calls = 0;
};

} // namespace

TEST(DelayedInitFrame, DelayedInitRunsOnceOnTheFirstIdleEventAfterShowingEvenWhenItYields) {
    auto* frame = new CountingFrame;
    EXPECT_TRUE(frame->IsInitPending());
    // Idle events reach a frame that is not shown yet (as while a dialog
    // runs inside the derived constructor): too early.
    YieldFor(std::chrono::milliseconds(50));
    EXPECT_EQ(frame->calls, 0);
    frame->Show();
    EXPECT_TRUE(YieldUntil([frame] { return frame->calls > 0; }));
    YieldFor(std::chrono::milliseconds(50));
    EXPECT_EQ(frame->calls, 1);
    EXPECT_FALSE(frame->IsInitPending());
    frame->Destroy();
}
