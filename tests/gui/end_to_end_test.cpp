// The program's main use from end to end on the real main window: a new
// course load through every page of the wizard, the timetables displayed,
// sorted and saved, the file reopened through the wizard, and the courses
// changed again.
// The first run is driven by real mouse clicks where a user clicks most.

#include "gui_harness.hpp"
#include "modal_script.hpp"
#include "wizard_driver.hpp"

#include "SortTimetablesDialog.hpp"
#include "TimetableViewerPanels.hpp"

#include "kestrix/course_load.hpp"
#include "support/temp_dir.hpp"
#include "vorel/wx/BackForthButtonPanel.hpp"
#include "vorel/wx/ListBoxWithLabel.hpp"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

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
            [](Wizard& w) { RealClick(NextButton(w)); });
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

    // The display: a page per configuration, each on its first timetable.
    const auto& panels = shell->GetTimetableViewer().GetPanels();
    ASSERT_EQ(panels.size(), 2u);
    for (unsigned set = 0; set < 2; ++set)
        EXPECT_EQ(LabelOf(panels[set]->navigation()->bar()->position_text()),
                  "1 of " + std::to_string(load->GetTimetableCount(set)));

    // The first configuration sorted by more days off.
    const auto days_off = kestrix::detail::FindSortCriterion("More days off", first_choice.has_alternating_weeks);
    ASSERT_TRUE(days_off);
    {
        ModalScript<SortTimetablesDialog> sort([](SortTimetablesDialog& dialog) {
            ASSERT_TRUE(dialog.criteria()->available()->list_box->SetStringSelection("More days off", true));
            Click(dialog.criteria()->back_forth()->forth_button);
            Click(dialog.sort_button());
            Click(dialog.cancel_button()); // "Done"
        });
        Click(panels[0]->navigation()->sort_button());
        EXPECT_EQ(sort.runs(), 1);
    }
    EXPECT_EQ(load->GetSortCriteria(0), std::vector<unsigned>{*days_off});
    EXPECT_EQ(LabelOf(panels[0]->navigation()->bar()->position_text()),
              "1 of " + std::to_string(load->GetTimetableCount(0)));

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
                  }));
    load = shell->GetCourseLoad();
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->GetSelectedConfigurationCount(), 1u);
    EXPECT_TRUE(SameConfiguration(load->DescribeSelectedConfiguration(0), second_choice));
    EXPECT_FALSE(SameConfiguration(first_choice, second_choice));
    EXPECT_EQ(TitleOf(*shell), "Kestrix [plan.cld*]");

    // Change courses on the page: the wizard opens on the configurations with
    // exactly the one chosen before checked.
    std::vector<bool> prechecked;
    ASSERT_EQ(shell->GetTimetableViewer().GetPanels().size(), 1u);
    wxTEST_DIALOG(Click(shell->GetTimetableViewer().GetPanels()[0]->navigation()->change_courses_button()),
                  WizardShown([&](Wizard& w) {
                      ASSERT_TRUE(OnPage(w, w.GetConfigurationPage()));
                      prechecked = CheckedConfigurations(w);
                      PressNext(w);
                      ASSERT_TRUE(WaitForGeneration(w));
                      PressNext(w);
                  }));
    EXPECT_EQ(prechecked, (std::vector<bool>{false, true}));
    ASSERT_NE(shell->GetCourseLoad(), nullptr);
    EXPECT_EQ(shell->GetCourseLoad()->GetState(), course_load_state::timetables_generated);
}
