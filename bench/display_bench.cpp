// The timetable display on a large configuration of the sample data
// (ENF121H1 and ENF141H1 in the spring, ENF136H1 in the fall: 15.1 million
// timetables with alternating weeks), in the real main window:
//   - painting one page: the paint routine on a memory DC and through the
//     window's own paint event, next to copying the finished page's image
//     (the least any way of showing those pixels costs);
//   - stepping "-->" through 1,000 timetables with each step painted, next
//     to decoding 1,000 other timetables alone (the core's share of a step);
//   - sorting all of them through the sort dialog while a 10 ms timer
//     records each turn of the event loop: the longest gap between turns
//     while the sort runs, next to the longest gap of the same timer in an
//     idle event loop.
// Needs a display (tests/gui/run_with_display.sh bench/display_bench runs it
// on Xvfb when there is none). The benchmarks run in the order given; the
// sort comes last because only a first sort scores the timetables.
#include "GUIShell.hpp"
#include "SortTimetablesDialog.hpp"
#include "TimetableViewerPanels.hpp"

#include "kestrix-ui/timetable_painter.hpp"
#include "kestrix/course_load.hpp"
#include "kestrix/timetable_manager.hpp"
#include "vorel/wx/BackForthButtonPanel.hpp"
#include "vorel/wx/ListBoxWithLabel.hpp"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;
using ConfigurationViewPanel = TimetableViewer::ConfigurationViewPanel;
using PageView = ConfigurationViewPanel::TimetableViewPanel::TimetablePageViewPanel;

// Each line after the CLD3 header names a data file and a course code, separated by a tab. The
// text is written to a temporary file because the shell opens course loads by path.
const char* const course_load_file = "CLD3\ncourses_eng.txt\tENF121H1S\ncourses_eng.txt\tENF141H1S\n"
                                     "courses_eng.txt\tENF136H1F\n";

// A global, because the benchmark functions are free functions and reach the window only through
// it.
GUIShell* shell = nullptr;
std::map<std::string, double> figures; // what the summary prints

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// wxYield handles the events waiting now. ProcessPendingEvents then handles the events queued
// while that ran.
void Pump() {
    wxYield();
    wxTheApp->ProcessPendingEvents();
}

// The event goes straight to the button's handlers and bubbles up its parents, so the handlers run
// synchronously before Click returns.
void Click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

kestrix::detail::CourseLoad& Load() { return *shell->GetCourseLoad(); }
ConfigurationViewPanel& Panel() { return *shell->GetTimetableViewer().GetPanels().at(0); }
// The first page of the first configuration panel's timetable view; at() throws if the window has
// none.
PageView& FrontPage() { return *Panel().timetable_view()->pages().at(0); }

// This thread's CPU time: the wall-clock gaps also hold whatever else the
// machine runs.
Clock::duration ThreadCpuTime() {
    // POSIX per-thread CPU clock, turned into a steady_clock duration so it can be subtracted like
    // the wall-clock readings.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Records the gaps between the ticks of a timer due every 10 ms: the
// longest in wall-clock time, with the gauge's values at its two ends, and
// the longest in this thread's CPU time.
class GapTimer : public wxTimer {
public:
    explicit GapTimer(const wxGauge* gauge = nullptr) : gauge_(gauge) {}
    // The baseline is taken here, not in the constructor, so the first gap runs from Begin.
    void Begin() {
        last_ = Clock::now();
        last_cpu_ = ThreadCpuTime();
        last_value_ = Value();
        Start(10);
    }
    // Each tick is compared with the previous one. A gap of 10 ms means the loop turned on time; a
    // gap of 250 ms means the loop could not turn for about 240 ms beyond the period.
    void Notify() override {
        const auto now = Clock::now();
        const auto cpu = ThreadCpuTime();
        const int value = Value();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            // The gauge values at both ends of the longest gap show where in the sort's progress
            // the stall lies.
            longest_from_ = last_value_;
            longest_to_ = value;
        }
        // The CPU maximum is kept apart from the wall-clock one and may come from a different
        // tick.
        longest_cpu_ = std::max(longest_cpu_, cpu - last_cpu_);
        last_ = now;
        last_cpu_ = cpu;
        last_value_ = value;
        ++ticks_;
    }
    double longest_ms() const { return Milliseconds(longest_); }
    double longest_cpu_ms() const { return Milliseconds(longest_cpu_); }
    int longest_from() const { return longest_from_; }
    int longest_to() const { return longest_to_; }
    int ticks() const { return ticks_; }

private:
    // Without a gauge, both ends read 0, as in the idle reference.
    int Value() const { return gauge_ != nullptr ? gauge_->GetValue() : 0; }

    const wxGauge* gauge_;
    Clock::time_point last_;
    Clock::duration last_cpu_{};
    int last_value_ = 0;
    Clock::duration longest_{};
    Clock::duration longest_cpu_{};
    int longest_from_ = 0;
    int longest_to_ = 0;
    int ticks_ = 0;
};

// A dialog shown by something else (the start-up checks) is answered, so
// that nothing waits for a user.
class AnswerEveryDialog : public wxModalDialogHook {
protected:
    // Returning anything other than wxID_NONE makes ShowModal return that value without showing
    // the dialog.
    int Enter(wxDialog* dialog) override {
        std::fprintf(stderr, "display_bench: answered dialog \"%s\"\n",
                     static_cast<const char*>(dialog->GetTitle().utf8_str()));
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Clearing inside the loop gives each iteration a blank canvas, so the time includes the clear.
void PaintPageOnMemoryDC(benchmark::State& state) {
    const auto& page = Load().GetTimetable(0, 0).pages.at(0);
    const auto& colours = FrontPage().colours();
    wxBitmap bitmap(kestrix_ui::detail::canvas_width, kestrix_ui::detail::canvas_height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.SetFont(*wxNORMAL_FONT);
    for (auto _ : state) {
        dc.Clear();
        kestrix_ui::detail::DrawTimetablePage(dc, &page, colours);
    }
    // The entry count, printed next to the time.
    state.counters["entries"] = static_cast<double>(page.entries.size());
}
BENCHMARK(PaintPageOnMemoryDC)->Unit(benchmark::kMicrosecond);

void ReferenceCopyFinishedPage(benchmark::State& state) {
    const auto& page = Load().GetTimetable(0, 0).pages.at(0);
    // The finished page is drawn once outside the timed loop, so only the Blit is measured.
    wxBitmap finished(kestrix_ui::detail::canvas_width, kestrix_ui::detail::canvas_height, 24);
    {
        wxMemoryDC dc(finished);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        kestrix_ui::detail::DrawTimetablePage(dc, &page, FrontPage().colours());
    }
    wxMemoryDC source(finished);
    wxBitmap bitmap(kestrix_ui::detail::canvas_width, kestrix_ui::detail::canvas_height, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        dc.Blit(0, 0, kestrix_ui::detail::canvas_width, kestrix_ui::detail::canvas_height, &source, 0, 0);
}
BENCHMARK(ReferenceCopyFinishedPage)->Unit(benchmark::kMicrosecond);

void PaintPageInTheWindow(benchmark::State& state) {
    PageView& page = FrontPage();
    for (auto _ : state) {
        // Refresh marks the page as needing a repaint with its background erased, and Update
        // paints it at once, so each iteration is one full paint event.
        page.Refresh(true);
        page.Update();
    }
    state.counters["visible_height"] = page.GetClientSize().y;
}
BENCHMARK(PaintPageInTheWindow)->Unit(benchmark::kMicrosecond);

void StepNextThroughTimetables(benchmark::State& state) {
    auto* bar = Panel().navigation()->bar();
    PageView& page = FrontPage();
    for (auto _ : state) {
        // Each click moves one timetable forward, and Update makes the paint part of the step's
        // time.
        Click(bar->next_button());
        page.Update();
    }
    state.counters["shown"] = static_cast<double>(bar->current() + 1);
}
// Run exactly 1,000 times, so the run is named "StepNextThroughTimetables/iterations:1000", which
// is the key PrintSummary looks up.
BENCHMARK(StepNextThroughTimetables)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void ReferenceDecodeOnly(benchmark::State& state) {
    // Timetables the stepping has not decoded yet.
    std::uint64_t next = 5000;
    // Passing the address to DoNotOptimize keeps the decode from being optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(&Load().GetTimetable(0, next++));
}
BENCHMARK(ReferenceDecodeOnly)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A fresh loop running for 2 s with only the gap timer and the end timer gives the longest gap a
// 10 ms timer shows when nothing else runs.
void ReferenceIdleEventLoop(benchmark::State& state) {
    for (auto _ : state) {
        GapTimer gaps;
        wxEventLoop loop;
        wxTimer end;
        end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
        gaps.Begin();
        end.StartOnce(2000);
        loop.Run();
        gaps.Stop();
        // Kept in figures because the reporter records only times per iteration, not counters.
        figures["idle_longest_gap_ms"] = gaps.longest_ms();
        figures["idle_longest_gap_cpu_ms"] = gaps.longest_cpu_ms();
        state.counters["longest_gap_ms"] = gaps.longest_ms();
        state.counters["ticks"] = gaps.ticks();
    }
}
BENCHMARK(ReferenceIdleEventLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void SortThroughTheDialog(benchmark::State& state) {
    auto& load = Load();
    for (auto _ : state) {
        SortTimetablesDialog dialog(load, 0, load.DescribeSelectedConfiguration(0));
        // Shown and pumped 20 times, so the dialog is created and laid out before its lists are
        // used.
        dialog.Show();
        for (int i = 0; i < 20; ++i)
            Pump();
        auto& available = *dialog.criteria()->available()->list_box;
        // Two criteria are selected by label, and the forth button then moves the selection into
        // the chosen criteria.
        available.SetStringSelection("More days off", true);
        available.SetStringSelection("Less morning classes", true);
        Click(dialog.criteria()->back_forth()->forth_button);
        // With the dialog's gauge, the longest gap also records the progress values at its ends.
        GapTimer gaps(dialog.gauge());
        gaps.Begin();
        const auto start = Clock::now();
        const auto start_cpu = ThreadCpuTime();
        // The times are taken after Click returns, so the sort runs inside the click. Timer ticks
        // during it can only come from event processing that the sort itself does.
        Click(dialog.sort_button());
        const auto elapsed = Clock::now() - start;
        const auto elapsed_cpu = ThreadCpuTime() - start_cpu;
        gaps.Stop();
        // A sort that ends in any other state still records its figures, but the run is reported
        // as an error.
        if (dialog.state() != SortTimetablesDialog::State::done)
            state.SkipWithError("the sort did not complete");
        figures["sort_seconds"] = Milliseconds(elapsed) / 1000;
        figures["sort_cpu_seconds"] = Milliseconds(elapsed_cpu) / 1000;
        figures["sort_longest_gap_ms"] = gaps.longest_ms();
        figures["sort_longest_gap_cpu_ms"] = gaps.longest_cpu_ms();
        figures["sort_longest_gap_from"] = gaps.longest_from();
        figures["sort_longest_gap_to"] = gaps.longest_to();
        figures["sort_ticks"] = gaps.ticks();
        state.counters["longest_gap_ms"] = gaps.longest_ms();
        state.counters["longest_gap_cpu_ms"] = gaps.longest_cpu_ms();
        state.counters["ticks"] = gaps.ticks();
        state.counters["timetables"] = static_cast<double>(load.GetTimetableCount(0));
        // Hidden before the dialog object is destroyed at the end of the iteration.
        dialog.Hide();
    }
}
BENCHMARK(SortThroughTheDialog)->Iterations(1)->Unit(benchmark::kMillisecond);

// Records every run's real time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Converts to microseconds: 2.5 in milliseconds becomes 2500, and a unit that is neither ms
    // nor us is taken as nanoseconds (×0.001). Aggregate runs such as means are skipped.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration)
                per_iteration_us[run.benchmark_name()] =
                    run.GetAdjustedRealTime() *
                    (run.time_unit == benchmark::kMillisecond ? 1000.0
                     : run.time_unit == benchmark::kMicrosecond ? 1.0
                                                                 : 0.001);
        // The console output itself is left to the base reporter.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> per_iteration_us;
};

void PrintSummary(const SummaryReporter& reporter) {
    // A benchmark left out by a filter reads as 0 instead of failing the lookup.
    const auto us = [&](const std::string& name) {
        const auto found = reporter.per_iteration_us.find(name);
        return found == reporter.per_iteration_us.end() ? 0.0 : found->second;
    };
    std::printf("\n%.1f million timetables in the configuration\n",
                static_cast<double>(Load().GetTimetableCount(0)) / 1e6);
    std::printf("painting one page: %.0f us on a memory DC, %.0f us in the window; copying the finished page "
                "%.0f us (%.1fx and %.1fx of it)\n",
                us("PaintPageOnMemoryDC"), us("PaintPageInTheWindow"), us("ReferenceCopyFinishedPage"),
                us("PaintPageOnMemoryDC") / us("ReferenceCopyFinishedPage"),
                us("PaintPageInTheWindow") / us("ReferenceCopyFinishedPage"));
    std::printf("one \"-->\" step, painted: %.0f us; decoding one timetable alone: %.1f us\n",
                us("StepNextThroughTimetables/iterations:1000"), us("ReferenceDecodeOnly/iterations:1000"));
    // operator[] on figures gives 0 for a value that no benchmark recorded.
    std::printf("sorting through the dialog: %.1f s (%.1f s of CPU); longest gap between event-loop turns "
                "%.0f ms (%.0f ms of CPU), from gauge %g to %g, over %g timer ticks; idle loop's longest gap "
                "%.0f ms (%.1f ms of CPU)\n",
                figures["sort_seconds"], figures["sort_cpu_seconds"], figures["sort_longest_gap_ms"],
                figures["sort_longest_gap_cpu_ms"], figures["sort_longest_gap_from"], figures["sort_longest_gap_to"],
                figures["sort_ticks"], figures["idle_longest_gap_ms"], figures["idle_longest_gap_cpu_ms"]);
}

class BenchApp : public wxApp {
public:
    // OnInit only starts a 1 ms one-shot timer, so the benchmarks run from inside the main event
    // loop once it turns. Their result becomes that loop's exit code.
    bool OnInit() override {
        start_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const int result = Run();
            wxEventLoopBase::GetActive()->Exit(result);
        });
        start_.StartOnce(1);
        return true;
    }
private:
    int Run() {
        // Registered before the shell is built, so the dialogs of its start-up checks are answered
        // too.
        hook_.Register();
        auto& manager = kestrix::detail::TimetableManager::Create(std::string(KESTRIX_SAMPLE_DATA_DIR) + "/");
        shell = new GUIShell(&manager, "");
        // The course load is opened only after the shell has finished its initialisation.
        while (shell->IsInitPending())
            Pump();
        const auto file = std::filesystem::temp_directory_path() / "kestrix_display_bench.cld";
        std::ofstream(file) << course_load_file;
        const bool opened = shell->OpenCourseLoadInBackend(file.string());
        // The file is removed as soon as it has been read, whether or not opening succeeded.
        std::filesystem::remove(file);
        if (!opened)
            return 1;
        auto& load = Load();
        load.SelectConfigurations({0});
        // Generates the timetables of configuration 0 with a progress callback that ignores its
        // values, over a range of 1000.
        load.GenerateTimetables({[](int) {}, 1000}, {});
        shell->DisplayCourseLoad();
        // A fixed window size keeps the painted area the same from run to run.
        shell->SetSize(880, 1000);
        shell->Raise();
        // About 500 ms of pumping with 5 ms sleeps lets layout and pending paints finish before
        // anything is timed.
        const auto settle = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < settle) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintSummary(reporter);
        shell->Destroy();
        // The pump lets the window's deferred destruction happen while the dialog hook is still
        // registered.
        Pump();
        hook_.Unregister();
        return 0;
    }

    wxTimer start_;
    AnswerEveryDialog hook_;
};

} // namespace

int main(int argc, char** argv) {
    // Initialize takes the benchmark flags out of argc and argv before wxEntry sees the rest.
    benchmark::Initialize(&argc, argv);
    auto* app = new BenchApp;
    // The app is installed by hand, and wxEntry then runs it with the remaining arguments.
    wxApp::SetInstance(app);
    return wxEntry(argc, argv);
}
