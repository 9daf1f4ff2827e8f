// Shows Kestrix's main window with the timetables of a course load file
// drawn, as after a finished course selection wizard, and waits to be
// closed; used to take screenshots.
//
//   kestrix_show_timetables FILE.cld [--configuration N] [--timetable N]
//                           [--page N] [--size WIDTHxHEIGHT] [--sort-dialog]
//
// Runs in the data directory (the working directory), like kestrix, and
// records it as updated today, so that the start-up data check has nothing
// to ask: give it a copy of the data. The
// file's stored configurations are all generated and displayed; then
// configuration N (from 1), its timetable N (from 1) and its inner page N
// (from 1) are brought to the front, and with --sort-dialog the sort dialog
// of that configuration is opened. --size resizes the main window from the
// 700 x 500 a finished wizard gives it. "ready" on standard output says the
// window is drawn.
#include "GUIShell.hpp"
#include "TimetableViewerPanels.hpp"
#include "VorelApp.hpp"

#include "update/UpdateEnvironment.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"

#include <wx/notebook.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Options {
    std::string file;
    unsigned configuration = 1;
    unsigned timetable = 1;
    unsigned page = 1;
    unsigned width = 0;
    unsigned height = 0;
    bool sort_dialog = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto number = [&](unsigned& value) {
            if (i + 1 >= argc)
                return false;
            value = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            return value > 0;
        };
        if (arg == "--configuration" ? !number(options.configuration)
            : arg == "--timetable"   ? !number(options.timetable)
            : arg == "--page"        ? !number(options.page)
                                     : false)
            return false;
        if (arg == "--size" && i + 1 < argc &&
            std::sscanf(argv[++i], "%ux%u", &options.width, &options.height) != 2)
            return false;
        if (arg == "--sort-dialog")
            options.sort_dialog = true;
        else if (arg.rfind("--", 0) != 0 && options.file.empty())
            options.file = arg;
    }
    return !options.file.empty();
}

void Ready() {
    std::puts("ready");
    std::fflush(stdout);
}

class ShowApp : public VorelApp {
public:
    bool OnInit() override {
        if (!ParseOptions(argc, argv, options_)) {
            std::fprintf(stderr, "Usage: kestrix_show_timetables FILE.cld [--configuration N] [--timetable N] "
                                 "[--page N] [--size WIDTHxHEIGHT] [--sort-dialog]\n");
            return false;
        }
        auto& manager = kestrix::detail::TimetableManager::Create("");
        kestrix::detail::write_last_update_date(manager.data_directory(),
                                                kestrix::ui::GetUpdateEnvironment().today());
        shell_ = new GUIShell(&manager, "");
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        timer_.Start(50);
        return true;
    }

private:
    // Waits for the main window's first idle event, then shows the file.
    void Step() {
        if (shell_->IsInitPending())
            return;
        timer_.Stop();
        if (!shell_->OpenCourseLoadInBackend(options_.file))
            return;
        auto& load = *shell_->GetCourseLoad();
        if (load.GetConfigurationCount() == 0)
            load.ComputeConfigurations();
        std::vector<unsigned> all;
        for (unsigned i = 0; i < load.GetConfigurationCount(); ++i)
            all.push_back(i);
        load.SelectConfigurations(all);
        load.GenerateTimetables({[](int) {}, 1000}, {});
        shell_->DisplayCourseLoad();
        if (options_.width > 0 && options_.height > 0)
            shell_->SetSize(static_cast<int>(options_.width), static_cast<int>(options_.height));

        const auto& viewer = shell_->GetTimetableViewer();
        const unsigned configuration = std::min<unsigned>(options_.configuration, viewer.GetPanels().size()) - 1;
        viewer.GetNotebook()->SetSelection(configuration);
        auto* panel = viewer.GetPanels()[configuration];
        auto* bar = panel->navigation()->bar();
        if (bar->count() > 0)
            bar->ShowTimetable(std::min<std::uint64_t>(options_.timetable, bar->count()) - 1);
        auto* inner = panel->timetable_view()->notebook();
        inner->SetSelection(std::min<std::size_t>(options_.page, inner->GetPageCount()) - 1);
        shell_->Update();
        if (options_.sort_dialog) {
            // Said once the dialog's own loop runs.
            CallAfter([] { Ready(); });
            panel->SortTimetables();
        } else {
            CallAfter([] { Ready(); });
        }
    }

    Options options_;
    GUIShell* shell_ = nullptr;
    wxTimer timer_;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(ShowApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
