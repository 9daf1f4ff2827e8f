// The course selection wizard's generation page on a sample-data selection of
// 79 million timetables (PHX179Y1, ENR165H1 in either term, PHA135H1,
// IMM137H1), run modally on a real display (xvfb-run when there is none):
//   - Generation: the run's speed next to the same generation through the
//     core alone and through kestrix-cli, measured in the same iterations,
//     and the longest wait of a 10 ms timer while the run is on the stack
//     (the longest gap between two turns of the event loop).
//   - CancelToIdle: the time from the answer Yes to "Are you sure you want to
//     cancel the wizard?" during the run to the wizard's modal loop having
//     returned, next to the same timer's longest wait.

#include "CourseSelectionWizard.hpp"
#include "CourseSelectionWizardConfigurationHintsPage.hpp"
#include "CourseSelectionWizardTimetableGenerationPage.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"
#include "kestrix/timetable_snapshot.hpp"
#include "timetable_manager/course_timetables.hpp"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/timer.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

using namespace kestrix::detail;
using clock_type = std::chrono::steady_clock;

namespace {

const std::vector<std::string> keys{"PHX179Y1", "ENR165H1", "PHA135H1", "IMM137H1"};
const std::string cli_arguments = " --json plan --courses PHX179Y1,ENR165H1,PHA135H1,IMM137H1";

double Milliseconds(clock_type::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

const TimetableSnapshot& SampleData() {
    static const TimetableSnapshot snapshot(
        std::make_shared<const course_timetables>(course_timetables::from_disk, KESTRIX_SAMPLE_DATA_DIR));
    return snapshot;
}

// The selection in the state the hints page takes it from.
std::unique_ptr<CourseLoad> SelectedCourses() {
    auto load = std::make_unique<CourseLoad>(SampleData(), [](const FileSaveStatus&) {});
    const auto sessions = load->GetStudySessions();
    for (unsigned i = 0; i < sessions.size(); ++i)
        if (sessions[i].is_default)
            load->SelectStudySession(i);
    load->SelectCourses(keys);
    return load;
}

std::uint64_t TimetableCount(const CourseLoad& load) {
    std::uint64_t total = 0;
    for (unsigned set = 0; set < load.GetSelectedConfigurationCount(); ++set)
        total += load.GetTimetableCount(set);
    return total;
}

void Press(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

// Answers every message box Yes and remembers when.
class AnswerYes : public wxModalDialogHook {
public:
    AnswerYes() { Register(); }
    ~AnswerYes() override { Unregister(); }
    clock_type::time_point answered;

protected:
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<wxMessageDialog*>(dialog) == nullptr)
            return wxID_NONE;
        answered = clock_type::now();
        return wxID_YES;
    }
    void Exit(wxDialog*) override {}
};

struct WizardRun {
    double generation_seconds = 0;
    std::uint64_t timetables = 0;
    double longest_wait_ms = 0;
    double cancel_to_idle_ms = 0;
};

// The wizard from the hints page: either term, Next, then Finish once the
// run is complete, or Cancel once the gauge passes 300.
WizardRun RunWizard(bool cancel) {
    auto load = SelectedCourses();
    CourseSelectionWizard wizard(nullptr, nullptr, *load, std::nullopt);
    auto* page = wizard.GetGenerationPage();
    AnswerYes answers;
    WizardRun run;
    bool started = false;
    bool ended = false;
    clock_type::time_point last_tick;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto now = clock_type::now();
        if (page->IsGenerating() && last_tick != clock_type::time_point{})
            run.longest_wait_ms = std::max(run.longest_wait_ms, Milliseconds(now - last_tick));
        last_tick = page->IsGenerating() ? now : clock_type::time_point{};
        if (!started && wizard.GetCurrentPage() == wizard.GetHintsPage()) {
            started = true;
            for (auto* row : wizard.GetHintsPage()->GetPanel()->GetRows())
                row->either->SetValue(true);
            Press(wizard.FindWindow(wxID_FORWARD));
        } else if (!ended && cancel && page->IsGenerating() && page->GetGauge()->GetValue() >= 300) {
            ended = true;
            Press(wizard.FindWindow(wxID_CANCEL));
        } else if (!ended && !cancel && page->IsComplete()) {
            ended = true;
            Press(wizard.FindWindow(wxID_FORWARD));
        }
    });
    timer.Start(10);
    const bool finished = wizard.Run();
    const auto idle = clock_type::now();
    timer.Stop();
    if (finished == cancel)
        throw std::runtime_error("the wizard did not end as driven");
    if (cancel) {
        run.cancel_to_idle_ms = Milliseconds(idle - answers.answered);
    } else {
        run.generation_seconds = std::chrono::duration<double>(page->LastRunDuration()).count();
        run.timetables = TimetableCount(*load);
    }
    return run;
}

// The same generation through the core, with a progress callback that does
// nothing.
double CoreSeconds(std::uint64_t& timetables) {
    auto load = SelectedCourses();
    load->ComputeConfigurations();
    const auto start = clock_type::now();
    load->GenerateTimetables({[](int) {}, 1000}, {});
    const auto seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    timetables = TimetableCount(*load);
    return seconds;
}

// kestrix-cli plan on the sample data: its own measure of the generation.
double CliSeconds(std::uint64_t& timetables) {
    const std::string command = std::string(KESTRIX_CLI_PROGRAM) + " --data " + KESTRIX_SAMPLE_DATA_DIR + cli_arguments;
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    char buffer[4096];
    while (const auto read = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    if (pclose(pipe) != 0)
        throw std::runtime_error(command + " failed");
    // The run's figures follow the configurations.
    const auto total = output.rfind("\"timetables\": ");
    const auto elapsed = output.rfind("\"elapsed_seconds\": ");
    if (total == std::string::npos || elapsed == std::string::npos)
        throw std::runtime_error("no figures in the output of " + command);
    timetables = std::stoull(output.substr(total + 14));
    return std::stod(output.substr(elapsed + 19));
}

void Generation(benchmark::State& state) {
    double wizard_best = 1e9, core_best = 1e9, cli_best = 1e9, longest_wait = 0;
    std::uint64_t timetables = 0;
    for (auto _ : state) {
        const auto run = RunWizard(false);
        std::uint64_t core_count = 0, cli_count = 0;
        const double core = CoreSeconds(core_count);
        const double cli = CliSeconds(cli_count);
        if (run.timetables != core_count || run.timetables != cli_count)
            throw std::runtime_error("the wizard, the core and kestrix-cli counted different timetables");
        state.SetIterationTime(run.generation_seconds);
        wizard_best = std::min(wizard_best, run.generation_seconds);
        core_best = std::min(core_best, core);
        cli_best = std::min(cli_best, cli);
        longest_wait = std::max(longest_wait, run.longest_wait_ms);
        timetables = run.timetables;
    }
    const double millions = static_cast<double>(timetables) / 1e6;
    state.counters["timetables_M"] = millions;
    state.counters["wizard_M_per_s"] = millions / wizard_best;
    state.counters["core_M_per_s"] = millions / core_best;
    state.counters["cli_M_per_s"] = millions / cli_best;
    state.counters["wizard_vs_cli"] = cli_best / wizard_best;
    state.counters["wizard_vs_core"] = core_best / wizard_best;
    state.counters["longest_wait_ms"] = longest_wait;
}

void CancelToIdle(benchmark::State& state) {
    double longest = 0, longest_wait = 0, total = 0;
    for (auto _ : state) {
        const auto run = RunWizard(true);
        state.SetIterationTime(run.cancel_to_idle_ms / 1000);
        longest = std::max(longest, run.cancel_to_idle_ms);
        total += run.cancel_to_idle_ms;
        longest_wait = std::max(longest_wait, run.longest_wait_ms);
    }
    state.counters["cancel_to_idle_ms_mean"] = total / static_cast<double>(state.iterations());
    state.counters["cancel_to_idle_ms_longest"] = longest;
    state.counters["longest_wait_ms"] = longest_wait;
}

BENCHMARK(Generation)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CancelToIdle)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
