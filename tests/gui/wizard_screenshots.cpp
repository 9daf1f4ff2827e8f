// Not a test: takes a screenshot of every page of the course selection wizard
// on the sample data (run by tools/screenshot_wizard_pages.sh, which names the
// output directory in KESTRIX_SCREENSHOT_DIR). It fails when a page cannot be
// reached or captured.

#include "gui_harness.hpp"
#include "wizard_driver.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/timetable_manager.hpp"
#include "kestrix/timetable_snapshot.hpp"
#include "timetable_manager/course_timetables.hpp"

#include <wx/gauge.h>

#include <cstdlib>
#include <filesystem>

using namespace kestrix::gui_test;

namespace {

// The wizard as it is on screen now, by its title, into DIR/name.png.
void Capture(const std::string& name) {
    const char* directory = std::getenv("KESTRIX_SCREENSHOT_DIR");
    ASSERT_NE(directory, nullptr) << "KESTRIX_SCREENSHOT_DIR names the output directory";
    YieldFor(std::chrono::milliseconds(300));
    const auto file = std::filesystem::path(directory) / (name + ".png");
    // Whatever memory limit this process runs under is not import's.
    const std::string command =
        "ulimit -S -d unlimited; /usr/bin/import -window 'Course Selection Wizard' '" + file.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Runs the wizard modally on a new course load of the sample data.
void RunOnSampleData(WizardSession& session) {
    static const kestrix::detail::TimetableSnapshot snapshot(std::make_shared<const kestrix::detail::course_timetables>(
        kestrix::detail::course_timetables::from_disk, KESTRIX_SAMPLE_DATA_DIR));
    kestrix::detail::CourseLoad load(snapshot, [](const kestrix::detail::FileSaveStatus&) {});
    Wizard wizard(nullptr, &manager(), load, std::nullopt);
    session.Run([&] { EXPECT_TRUE(wizard.Run()); }, std::chrono::seconds(120));
}

} // namespace

TEST(Screenshots, EveryWizardPage) {
    WizardSession session;
    session
        .Then(
            "study session", [](Wizard& w) { return OnPage(w, w.GetStudySessionPage()); },
            [](Wizard& w) {
                Capture("1_study_session");
                PressNext(w);
            })
        .Then(
            "courses", [](Wizard& w) { return OnPage(w, w.GetCoursePage()); },
            [](Wizard& w) {
                AddCourses(w, {"PHX179Y1", "ENR165H1", "PHA135H1", "AFS171H1", "AQS181H1"});
                Capture("2_courses");
                PressNext(w);
            })
        .Then(
            "terms", [](Wizard& w) { return OnPage(w, w.GetHintsPage()); },
            [](Wizard& w) {
                ChooseTerm(w, "ENR165H1", Term::either);
                ChooseTerm(w, "AFS171H1", Term::either);
                ChooseTerm(w, "AQS181H1", Term::either);
                Capture("3a_terms");
                PressNext(w);
            })
        .Then(
            "configurations", [](Wizard& w) { return OnPage(w, w.GetConfigurationPage()); },
            [](Wizard& w) {
                auto checked = CheckedConfigurations(w);
                checked.back() = false;
                CheckConfigurations(w, checked);
                Capture("3b_configurations");
                PressNext(w);
            })
        .Then(
            "generating",
            [](Wizard& w) {
                return w.GetGenerationPage()->IsGenerating() && w.GetGenerationPage()->GetGauge()->GetValue() > 200;
            },
            [](Wizard&) { Capture("4_generating"); })
        .Then(
            "generated", [](Wizard& w) { return w.GetGenerationPage()->IsComplete(); },
            [](Wizard& w) {
                Capture("4_generated");
                PressNext(w);
            });
    RunOnSampleData(session);
}

TEST(Screenshots, GenerationShortOfMemory) {
    WizardSession session;
    session
        .Then(
            "study session", [](Wizard& w) { return OnPage(w, w.GetStudySessionPage()); },
            [](Wizard& w) { PressNext(w); })
        .Then(
            "courses", [](Wizard& w) { return OnPage(w, w.GetCoursePage()); },
            [](Wizard& w) {
                AddCourses(w, {"PHX179Y1", "ENR165H1", "PHA135H1", "IMM137H1"});
                PressNext(w);
            })
        .Then(
            "terms", [](Wizard& w) { return OnPage(w, w.GetHintsPage()); },
            [](Wizard& w) {
                ChooseTerm(w, "ENR165H1", Term::either);
                PressNext(w);
            })
        .Then(
            "generated", [](Wizard& w) { return w.GetGenerationPage()->IsComplete(); },
            [](Wizard& w) {
                Capture("4_incomplete");
                PressNext(w);
            });
    // 79 million timetables need some 400 MB; the run may take half of 300.
    DataLimit limit(300u << 20);
    RunOnSampleData(session);
}
