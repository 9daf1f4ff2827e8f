// The program's main use from end to end on the real main window: a new
// course load through every page of the wizard, the timetables displayed and
// saved, the file reopened through the wizard, and the courses changed again.
// The first run is driven by real mouse clicks where a user clicks most.

#include "gui_harness.hpp"
#include "wizard_driver.hpp"

#include "support/temp_dir.hpp"
#include "timetable_manager/course_load.hpp"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include <algorithm>

using namespace kestrix::gui_test;
using kestrix::detail::course_load_state;

namespace {

// The same courses in the same terms: a configuration read back from a file
// may list sessions of equal weight in another order.
bool SameConfiguration(kestrix::detail::configuration_description a, kestrix::detail::configuration_description b) {
    std::sort(a.sessions.begin(), a.sessions.end());
    std::sort(b.sessions.begin(), b.sessions.end());
    return a == b;
}

} // namespace

TEST(EndToEnd, NewLoadThroughTheWizardIsSavedReopenedAndItsCoursesChanged) {
    kestrix::test::temp_dir files;
    ShellSession shell;
    shell->Raise();
    YieldFor(std::chrono::milliseconds(100));

    // A new course load by mouse: the start panel's button, both study
    // sessions' radio buttons, Next, a configuration's check box and Finish.
    // Courses and terms are set through their controls' events.
    WizardSession first;
    const auto session_button = [](Wizard& w, std::size_t i) { return w.GetStudySessionPage()->GetButtons()[i]; };
    first
        .Then(
            "summer session", [](Wizard& w) { return OnPage(w, w.GetStudySessionPage()); },
            [&](Wizard& w) { RealClick(session_button(w, 1)); })
        .Then(
            "back to the default session", [&](Wizard& w) { return session_button(w, 1)->GetValue(); },
            [&](Wizard& w) { RealClick(session_button(w, 0)); })
        .Then(
            "next", [&](Wizard& w) { return session_button(w, 0)->GetValue(); },
            [](Wizard& w) { RealClick(NextButton(w)); })
        .Then(
            "courses", [](Wizard& w) { return OnPage(w, w.GetCoursePage()); },
            [](Wizard& w) {
                AddCourses(w, {"CHM247H1", "ECO101H1", "PHY131H1", "MAT137Y1"});
                PressNext(w);
            })
        .Then(
            "terms", [](Wizard& w) { return OnPage(w, w.GetHintsPage()); },
            [](Wizard& w) {
                ChooseTerm(w, "CHM247H1", Term::either);
                ChooseTerm(w, "ECO101H1", Term::either);
                ChooseTerm(w, "PHY131H1", Term::spring);
                PressNext(w);
            })
        .Then(
            "leave out configuration 2", [](Wizard& w) { return OnPage(w, w.GetConfigurationPage()); },
            [](Wizard& w) {
                ASSERT_EQ(CheckedConfigurations(w), (std::vector<bool>{true, true, true}));
                RealClick(w.GetConfigurationPage()->GetPanel()->GetBoxes()[1]->check);
            })
        .Then(
            "next", [](Wizard& w) { return CheckedConfigurations(w) == std::vector<bool>{true, false, true}; },
            [](Wizard& w) { PressNext(w); })
        .Then(
            "finish", [](Wizard& w) { return w.GetGenerationPage()->IsComplete(); },
            [](Wizard& w) { RealClick(NextButton(w)); })
        .Expect(TimetablesDisplayed());
    first.Run([&] {
        RealClick(FindWindow<wxButton>(shell.get(), "&New course load..."));
        YieldUntil([&] { return shell->GetTimetableViewer().IsDisplayed(); }, std::chrono::seconds(30));
    });
    ASSERT_TRUE(shell->GetTimetableViewer().IsDisplayed());
    auto* load = shell->GetCourseLoad();
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->GetState(), course_load_state::timetables_generated);
    ASSERT_EQ(load->GetSelectedConfigurationCount(), 2u);
    const auto first_choice = load->DescribeSelectedConfiguration(0);
    const auto second_choice = load->DescribeSelectedConfiguration(1);
    EXPECT_EQ(TitleOf(*shell), "Kestrix [unsaved course load]");

    // Saved, then reopened: the file's two configurations come back checked;
    // only the second is kept this time.
    wxTEST_DIALOG(SelectMenuItem(shell.get(), GUIShell::ID_FILE_SAVE), FileChosen(files / "plan"));
    EXPECT_EQ(TitleOf(*shell), "Kestrix [plan.cld]");
    wxTEST_DIALOG(SelectMenuItem(shell.get(), GUIShell::ID_FILE_OPEN), FileChosen(files / "plan.cld"),
                  WizardShown([](Wizard& w) {
                      ASSERT_TRUE(OnPage(w, w.GetConfigurationPage()));
                      EXPECT_EQ(CheckedConfigurations(w), (std::vector<bool>{true, true}));
                      CheckConfigurations(w, {false, true});
                      PressNext(w);
                      ASSERT_TRUE(WaitForGeneration(w));
                      PressNext(w);
                  }),
                  TimetablesDisplayed());
    load = shell->GetCourseLoad();
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->GetSelectedConfigurationCount(), 1u);
    EXPECT_TRUE(SameConfiguration(load->DescribeSelectedConfiguration(0), second_choice));
    EXPECT_FALSE(SameConfiguration(first_choice, second_choice));
    EXPECT_EQ(TitleOf(*shell), "Kestrix [plan.cld*]");

    // Change courses: the wizard opens on the configurations with exactly the
    // one chosen before checked.
    std::vector<bool> prechecked;
    wxCommandEvent change(wxEVT_BUTTON, GUIShell::ID_CHANGE_COURSES);
    wxTEST_DIALOG(shell->HandleWindowEvent(change), WizardShown([&](Wizard& w) {
                      ASSERT_TRUE(OnPage(w, w.GetConfigurationPage()));
                      prechecked = CheckedConfigurations(w);
                      PressNext(w);
                      ASSERT_TRUE(WaitForGeneration(w));
                      PressNext(w);
                  }),
                  TimetablesDisplayed());
    EXPECT_EQ(prechecked, (std::vector<bool>{false, true}));
    ASSERT_NE(shell->GetCourseLoad(), nullptr);
    EXPECT_EQ(shell->GetCourseLoad()->GetState(), course_load_state::timetables_generated);
}
