// How long the window program's event loop stands still while a download
// waits on a server that answers slowly: the longest gap between two turns
// of the loop (seen by a timer that fires every millisecond whenever the
// loop runs) during a download whose answer takes half a second, with the
// downloads' tick letting the loop run. Beside it, measured in the same run:
// the same download without the tick (the loop stands still until the
// answer), and the loop with nothing to wait for.
//   xvfb-run -a build/dev/bench/gui/network_wait_bench

#include "update/NetworkWait.hpp"

#include "loopback_server.hpp"
#include "network/http_client.hpp"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using clock_type = std::chrono::steady_clock;
constexpr auto answer_delay = std::chrono::milliseconds(500);

// The longest time between two firings of a 1 ms timer.
class GapRecorder : public wxTimer {
public:
    GapRecorder() { Start(1); }
    ~GapRecorder() override { Stop(); }
    void Notify() override {
        const auto now = clock_type::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    void Reset() {
        last_ = clock_type::now();
        longest_ = clock_type::duration::zero();
    }
    /// Counts the time since the last firing too.
    double LongestMilliseconds() {
        Notify();
        return std::chrono::duration<double, std::milli>(longest_).count();
    }

private:
    clock_type::time_point last_ = clock_type::now();
    clock_type::duration longest_{};
};

kestrix::test::loopback_server& SlowServer() {
    static kestrix::test::loopback_server server([](kestrix::test::server_connection& connection) {
        if (connection.pause(answer_delay))
            connection.send(kestrix::test::loopback_server::response("HTTP/1.1 200 OK", "slow body"));
    });
    return server;
}

void Download() { benchmark::DoNotOptimize(kestrix::detail::download_file_impl(SlowServer().url("/update2.dat"))); }

void Report(benchmark::State& state, double longest) {
    state.counters["longest_gap_ms"] = longest; // the longest of all iterations
}

// The longest gap between event-loop turns over the downloads, with the
// window program's tick installed or not.
void LongestGapOfDownloads(benchmark::State& state, bool with_tick) {
    GapRecorder gaps;
    double longest = 0;
    for (auto _ : state) {
        gaps.Reset();
        std::optional<kestrix::ui::ResponsiveNetworkWait> responsive;
        if (with_tick)
            responsive.emplace(false);
        Download();
        longest = std::max(longest, gaps.LongestMilliseconds());
    }
    Report(state, longest);
}

void BM_DownloadWithTheTick(benchmark::State& state) { LongestGapOfDownloads(state, true); }
void BM_DownloadWithoutTheTick(benchmark::State& state) { LongestGapOfDownloads(state, false); }

void BM_LoopWithNothingToWaitFor(benchmark::State& state) {
    GapRecorder gaps;
    double longest = 0;
    for (auto _ : state) {
        wxEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        stop.StartOnce(static_cast<int>(answer_delay.count()));
        gaps.Reset();
        loop.Run();
        longest = std::max(longest, gaps.LongestMilliseconds());
    }
    Report(state, longest);
}

BENCHMARK(BM_DownloadWithTheTick)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadWithoutTheTick)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopWithNothingToWaitFor)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    if (!wxEntryStart(wx_argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "network_wait_bench needs a display: run it through xvfb-run\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    wxTheApp->OnExit();
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
