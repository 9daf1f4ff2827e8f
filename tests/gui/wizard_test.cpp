// The course selection wizard on the test data: its page flow, what each page
// keeps and rebuilds, its messages, and the course load's state on every page.

#include "gui_harness.hpp"
#include "wizard_driver.hpp"

#include "ActivityConfigurationPanel.hpp"
#include "TimetableViewerPanels.hpp"
#include "incomplete_timetables.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"
#include "kestrix/missing_entries.hpp"
#include "kestrix/timetable_manager.hpp"
#include "kestrix/timetable_snapshot.hpp"
#include "support/temp_dir.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "vorel/wx/BackForthButtonPanel.hpp"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listbook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace kestrix::gui_test;
using kestrix::detail::course_load_state;
using kestrix::detail::CourseLoad;

namespace {

// Load file content for CHM247H1 and PHY131H1; the "start, configurations computed" case expects a
// load read from it to open on the configuration page with the state courses_selected.
const std::string two_configurations = "CLD3\ncourses_artsci.txt\tCHM247H1FS\ncourses_artsci.txt\tPHY131H1SF\n";
// Tests compare the whole message text, so any change to the wizard's wording must be repeated
// here.
const std::string back_question =
    "Are you sure you want to return to the Configuration Selection Page? Timetables generated so far will be lost.";

// Defaults to Yes, which lets the wizard leave the generation page and discard its timetables.
// Answering wxID_NO, as the Cancel and Back test does, keeps the page and the timetables.
MessageBox BackConfirmation(int answer = wxID_YES) { return MessageBox(back_question, "Confirmation", answer); }

// A course load on some data, with the wizard run on it.
class WizardTest : public testing::Test {
protected:
    /// A new empty course load on the test data.
    CourseLoad& NewLoad() { return Open(manager().GetSnapshot()->data(), ""); }
    /// A course load read from a file with this content, on the test data.
    CourseLoad& LoadFromFile(const std::string& content) {
        // The file always has the name load.cld in files_, so each call overwrites the one before;
        // Open then replaces the snapshot and the load.
        return Open(manager().GetSnapshot()->data(), files_.write("load.cld", content).string());
    }
    /// A new empty course load on the data of another directory.
    CourseLoad& NewLoadOn(const std::filesystem::path& data_directory) {
        // Reads the course inventories of data_directory from disk; Open builds a new snapshot on
        // this data, so the load sees only that directory's sessions and courses.
        return Open(std::make_shared<const kestrix::detail::course_timetables>(
                        kestrix::detail::course_timetables::from_disk, data_directory),
                    "");
    }

    /// Runs the wizard on the load, shown (not modally) for script; the
    /// wizard's result.
    bool RunWizard(const std::function<void(Wizard&)>& script,
                   const std::optional<Wizard::ConfigurationList>& configurations = std::nullopt) {
        // The wizard lives on this stack frame and works on *load_, so a script must not call
        // NewLoad, LoadFromFile or Open while the wizard runs.
        Wizard wizard(nullptr, &manager(), *load_, configurations);
        bool finished = false;
        // wxTEST_DIALOG runs wizard.Run() with WizardShown as its only expectation, so the script
        // does the driving; any dialog the script causes must be answered by a wxTEST_DIALOG
        // inside the script.
        wxTEST_DIALOG(finished = wizard.Run(), WizardShown(script));
        return finished;
    }

    // Dereferences load_ without a check: NewLoad, LoadFromFile, NewLoadOn or Open must have run
    // first.
    CourseLoad& load() { return *load_; }
    kestrix::test::temp_dir files_;

    // Steps: a new snapshot owns the data, the previous load is destroyed, and a new load is built
    // on the snapshot. An empty path gives an empty load; any other path is read as a load file.
    CourseLoad& Open(std::shared_ptr<const kestrix::detail::course_timetables> data, const std::string& path) {
        snapshot_ = std::make_unique<kestrix::detail::TimetableSnapshot>(std::move(data));
        load_.reset();
        if (path.empty()) {
            load_.emplace(*snapshot_, [](const kestrix::detail::FileSaveStatus&) {});
        } else {
            // Entries of the file that the data lacks are collected here and then dropped; no test
            // in this document checks them.
            kestrix::detail::missing_entries missing;
            load_.emplace(*snapshot_, std::filesystem::path(path), [](const kestrix::detail::FileSaveStatus&) {},
                          missing);
        }
        return *load_;
    }

private:
    // Held through a pointer so that the load, which is given *snapshot_, sees the same object for
    // as long as it lives.
    std::unique_ptr<kestrix::detail::TimetableSnapshot> snapshot_;
    // Optional so that Open can destroy the load and build another in the same place with a
    // different constructor.
    std::optional<CourseLoad> load_;
};

// Answers Yes to the Cancel confirmation, which ends the wizard so that Run returns false; the
// table test and most other scripts end this way.
void Cancel(Wizard& wizard) { wxTEST_DIALOG(PressCancel(wizard), CancelConfirmation()); }

// Paths through the pages, as a user takes them.
void ToCourses(Wizard& wizard) { PressNext(wizard); }
// From Step 1 with the default session. Next lands on the hints page only when a selected course
// needs a term; with MAT137Y1 and HIS101H1 alone the table expects the generation page instead.
void ToHints(Wizard& wizard, const std::vector<std::string>& courses) {
    ToCourses(wizard);
    AddCourses(wizard, courses);
    PressNext(wizard);
}
// Three courses offered in both terms, all on "Either": six configurations.
void ToSixConfigurations(Wizard& wizard) {
    // The hint rows start on "Fall", so each of the three codes has to be set to Either
    // explicitly.
    ToHints(wizard, {"CHM247H1", "ECO101H1", "PHY131H1"});
    for (const char* code : {"CHM247H1", "ECO101H1", "PHY131H1"})
        ChooseTerm(wizard, code, Term::either);
    PressNext(wizard);
}
// The same with CHM247H1 hinted to the fall: three configurations.
void ToThreeConfigurations(Wizard& wizard) {
    // CHM247H1 is left on its starting "Fall", so only ECO101H1 and PHY131H1 are set to Either.
    ToHints(wizard, {"CHM247H1", "ECO101H1", "PHY131H1"});
    ChooseTerm(wizard, "ECO101H1", Term::either);
    ChooseTerm(wizard, "PHY131H1", Term::either);
    PressNext(wizard);
}

} // namespace

// Each case starts from a new or freshly read load, follows a path, checks the page, the load's
// state and, from configs_selected on, the selected count, and then cancels.
TEST_F(WizardTest, PageFlowTable) {
    struct Case {
        const char* name;
        std::string file; ///< course load file content; empty: a new course load
        std::function<void(Wizard&)> go;
        std::function<wxWizardPage*(Wizard&)> page;
        course_load_state state;
        // Only compared when the state is configs_selected or later, so the default 0 of earlier
        // states is never checked.
        unsigned selected_configurations = 0; ///< checked in configs_selected
    };
    const auto session = [](Wizard& w) -> wxWizardPage* { return w.GetStudySessionPage(); };
    const auto courses = [](Wizard& w) -> wxWizardPage* { return w.GetCoursePage(); };
    const auto hints = [](Wizard& w) -> wxWizardPage* { return w.GetHintsPage(); };
    const auto configurations = [](Wizard& w) -> wxWizardPage* { return w.GetConfigurationPage(); };
    const auto generation = [](Wizard& w) -> wxWizardPage* { return w.GetGenerationPage(); };
    const auto nothing = [](Wizard&) {};
    // The wait matters: Back pressed during a run goes through the stopping path that
    // LongGenerationTest covers, not this one. Here the finished run is left with a Yes answer.
    const auto back_from_generation = [](Wizard& w) {
        ASSERT_TRUE(WaitForGeneration(w));
        wxTEST_DIALOG(PressBack(w), BackConfirmation());
    };
    // Pages after a Back show where the wizard returns to, which depends on which steps were
    // skipped on the way forward (for example, Step 3b is skipped when fewer than 3 configurations
    // exist).
    const std::vector<Case> cases{
        {"start, empty load", "", nothing, session, course_load_state::empty},
        {"start, configurations computed", two_configurations, nothing, configurations,
         course_load_state::courses_selected},
        {"start, none computed", "CLD3\ncourses_artsci.txt\tCHM247H1\n", nothing, hints,
         course_load_state::courses_selected},
        {"Step 1 Next", "", ToCourses, courses, course_load_state::session_selected},
        {"Step 2 Back", "",
         [](Wizard& w) {
             ToCourses(w);
             PressBack(w);
         },
         session, course_load_state::empty},
        {"Step 2 Next, a course needs a term", "", [](Wizard& w) { ToHints(w, {"CHM247H1", "MAT137Y1"}); }, hints,
         course_load_state::courses_selected},
        {"Step 2 Next, no course needs a term", "", [](Wizard& w) { ToHints(w, {"MAT137Y1", "HIS101H1"}); },
         generation, course_load_state::configs_selected, 1},
        {"Step 3a Back", "",
         [](Wizard& w) {
             ToHints(w, {"CHM247H1", "MAT137Y1"});
             PressBack(w);
         },
         courses, course_load_state::session_selected},
        {"Step 3a Next, fewer than 3 configurations", "",
         [](Wizard& w) {
             // With CHM247H1 on Either beside MAT137Y1 there are two configurations, which the
             // case expects to be selected at once, skipping Step 3b.
             ToHints(w, {"CHM247H1", "MAT137Y1"});
             ChooseTerm(w, "CHM247H1", Term::either);
             PressNext(w);
         },
         generation, course_load_state::configs_selected, 2},
        {"Step 3a Next, 3 or more", "", ToSixConfigurations, configurations, course_load_state::courses_selected},
        {"Step 3b Back, a course needs a term", "",
         [](Wizard& w) {
             ToThreeConfigurations(w);
             PressBack(w);
         },
         hints, course_load_state::courses_selected},
        {"Step 3b Back, no course needs a term", "CLD3\ncourses_artsci.txt\tMAT137Y1Y\ncourses_artsci.txt\tHIS101H1S\n",
         [](Wizard& w) { PressBack(w); }, courses, course_load_state::session_selected},
        {"Step 3b Next, two checked", "",
         [](Wizard& w) {
             // Checks boxes 1 and 4 of six, so the load should report 2 selected configurations.
             ToSixConfigurations(w);
             CheckConfigurations(w, {true, false, false, true, false, false});
             PressNext(w);
         },
         generation, course_load_state::configs_selected, 2},
        {"Step 4 shown, generation done", "",
         [](Wizard& w) {
             // No course needs a term, so Next from Step 2 goes straight to generation; once the
             // run ends the state is timetables_generated with its one configuration.
             ToHints(w, {"MAT137Y1", "HIS101H1"});
             ASSERT_TRUE(WaitForGeneration(w));
         },
         generation, course_load_state::timetables_generated, 1},
        {"Step 4 Back to Step 2", "",
         [&](Wizard& w) {
             ToHints(w, {"MAT137Y1", "HIS101H1"});
             back_from_generation(w);
         },
         courses, course_load_state::session_selected},
        {"Step 4 Back to Step 3a", "",
         [&](Wizard& w) {
             // Step 3b was skipped on the way forward (two configurations), so Back from Step 4
             // returns to Step 3a rather than to Step 3b.
             ToHints(w, {"CHM247H1", "MAT137Y1"});
             PressNext(w);
             back_from_generation(w);
         },
         hints, course_load_state::courses_selected},
        {"Step 4 Back to Step 3b", "",
         [&](Wizard& w) {
             // Six configurations showed Step 3b, so the Back from Step 4 returns there.
             ToSixConfigurations(w);
             PressNext(w);
             back_from_generation(w);
         },
         configurations, course_load_state::courses_selected},
    };
    // The fixture is reused: each case's NewLoad or LoadFromFile replaces the load and the
    // snapshot that the case before left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file.empty())
            NewLoad();
        else
            LoadFromFile(c.file);
        const bool finished = RunWizard([&](Wizard& wizard) {
            c.go(wizard);
            EXPECT_TRUE(OnPage(wizard, c.page(wizard)));
            EXPECT_EQ(load().GetState(), c.state);
            // Relies on the enumerators of course_load_state being ordered from empty to
            // timetables_generated.
            if (c.state >= course_load_state::configs_selected) {
                EXPECT_EQ(load().GetSelectedConfigurationCount(), c.selected_configurations);
            }
            Cancel(wizard);
        });
        // Every case ends with Cancel, so no case may finish the wizard.
        EXPECT_FALSE(finished);
    }
}

// Six configurations, all checked, are generated and then finished; the count shown must equal the
// sum over the load's selected sets.
TEST_F(WizardTest, FinishEndsTheWizardWithTheTimetablesAndTheirCount) {
    NewLoad();
    std::string shown_count;
    const bool finished = RunWizard([&](Wizard& wizard) {
        ToSixConfigurations(wizard);
        PressNext(wizard);
        GenerationPage* page = wizard.GetGenerationPage();
        ASSERT_TRUE(WaitForGeneration(wizard));
        EXPECT_EQ(LabelOf(page->GetPromptText()), "Generation Complete!");
        // A complete run leaves the gauge at 1000.
        EXPECT_EQ(page->GetGauge()->GetValue(), 1000);
        // The notice is only shown when some configuration came out incomplete; here every set is
        // complete.
        EXPECT_FALSE(page->GetNoticeText()->IsShown()) << "every configuration is complete";
        shown_count = LabelOf(page->GetCountText());
        // On the generation page the Next button is labelled Finish, mnemonic ampersand included.
        EXPECT_EQ(LabelOf(NextButton(wizard)), "&Finish");
        PressNext(wizard);
    });
    EXPECT_TRUE(finished);
    ASSERT_EQ(load().GetState(), course_load_state::timetables_generated);
    // Sums GetTimetableCount over every selected set; with six sets this is the total the count
    // text must show.
    std::uint64_t total = 0;
    for (unsigned set = 0; set < load().GetSelectedConfigurationCount(); ++set)
        total += load().GetTimetableCount(set);
    EXPECT_GT(total, 0u);
    EXPECT_EQ(shown_count, "Timetables Generated: " + std::to_string(total));
}

// The No answers are tried on the generation page first and then again on the course page, which
// the wizard reaches after the Yes to Back.
TEST_F(WizardTest, CancelAndBackAskFirstAndANoKeepsEverything) {
    NewLoad();
    const bool finished = RunWizard([&](Wizard& wizard) {
        ToHints(wizard, {"MAT137Y1", "HIS101H1"});
        ASSERT_TRUE(WaitForGeneration(wizard));
        // Both No answers must leave the page and the generated timetables untouched, which the
        // two checks below confirm.
        wxTEST_DIALOG(PressBack(wizard), BackConfirmation(wxID_NO));
        wxTEST_DIALOG(PressCancel(wizard), CancelConfirmation(wxID_NO));
        EXPECT_TRUE(OnPage(wizard, wizard.GetGenerationPage()));
        EXPECT_EQ(load().GetState(), course_load_state::timetables_generated);
        // The same question on a page without its own Cancel handler.
        wxTEST_DIALOG(PressBack(wizard), BackConfirmation());
        wxTEST_DIALOG(PressCancel(wizard), CancelConfirmation(wxID_NO));
        EXPECT_TRUE(OnPage(wizard, wizard.GetCoursePage()));
        Cancel(wizard);
    });
    EXPECT_FALSE(finished);
}

TEST_F(WizardTest, StudySessionPageListsTheSessionsAndChecksTheDefaultOrTheLoadsOwn) {
    NewLoad();
    RunWizard([](Wizard& wizard) {
        // One radio button per study session of the test data, in the order given below.
        const auto& buttons = wizard.GetStudySessionPage()->GetButtons();
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(LabelOf(buttons[0]), "Fall/Winter 2025-26 (Faculty of Arts and Science, Faculty of Applied Science and Engineering)");
        EXPECT_EQ(LabelOf(buttons[1]), "Summer 2026 (Faculty of Arts and Science)");
        // A new load has no session, so the checked button shows the data's default session.
        EXPECT_TRUE(buttons[0]->GetValue()) << "the default session";
        EXPECT_EQ(LabelOf(wizard.GetStudySessionPage()->GetTitleText()), "Step 1: Study Session Selection");
        EXPECT_EQ(LabelOf(wizard.GetStudySessionPage()->GetPromptText()), "Choose your session of study: ");
        // Step 1 is the first page, so Back is disabled there.
        EXPECT_FALSE(BackButton(wizard)->IsEnabled());
        Cancel(wizard);
    });
    // A load of the summer session, back on Step 1, has its own session checked.
    LoadFromFile("CLD3\ncourses_artsci_summer.txt\tBIO130H1F\n");
    // This load opens past Step 1; two Backs reach Step 1, which the ASSERT checks before looking
    // at the radio buttons.
    RunWizard([](Wizard& wizard) {
        PressBack(wizard);
        PressBack(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetStudySessionPage()));
        // Button 1 is the summer session, the load's own, and not the default one.
        EXPECT_TRUE(wizard.GetStudySessionPage()->GetButtons()[1]->GetValue());
        Cancel(wizard);
    });
}

TEST_F(WizardTest, CourseListsAreKeptForTheSameSessionAndRebuiltForAnother) {
    NewLoad();
    RunWizard([&](Wizard& wizard) {
        ToCourses(wizard);
        // Both lists are shown whole.
        YieldFor(std::chrono::milliseconds(50));
        EXPECT_TRUE(wizard.GetScreenRect().Contains(wizard.GetCoursePage()->GetPanel()->GetScreenRect()));
        // Department list items read "code - title"; CHM has a single course in the test data.
        EXPECT_EQ(AvailableCourses(wizard, "CHM"), std::vector<std::string>{"CHM247H1 - Organic Chemistry"});
        AddCourses(wizard, {"PHY131H1", "CHM247H1", "BIO120H1"});
        // Sorted, each course with its title.
        EXPECT_EQ(SelectedCourses(wizard), (std::vector<std::string>{"BIO120H1 - Adaptation",
                                                                     "CHM247H1 - Organic Chemistry",
                                                                     "PHY131H1 - Mechanics"}));
        // Adding a course moves it out of its department's list; removing it brings it back, as
        // the next two lines show.
        EXPECT_TRUE(AvailableCourses(wizard, "CHM").empty());
        RemoveCourses(wizard, {"CHM247H1"});
        EXPECT_EQ(AvailableCourses(wizard, "CHM"), std::vector<std::string>{"CHM247H1 - Organic Chemistry"});

        // Back to Step 1 and on with the same session: as the user left it.
        PressBack(wizard);
        PressNext(wizard);
        EXPECT_EQ(SelectedCourses(wizard),
                  (std::vector<std::string>{"BIO120H1 - Adaptation", "PHY131H1 - Mechanics"}));
        EXPECT_TRUE(AvailableCourses(wizard, "PHY").empty());

        // Another session: its own departments, nothing selected.
        PressBack(wizard);
        // Choosing another session makes the load drop its selection, so Step 2 is rebuilt from
        // that session's departments.
        ChooseStudySession(wizard, "Summer 2026");
        PressNext(wizard);
        EXPECT_EQ(load().GetStudySessionName(), "Summer 2026");
        EXPECT_TRUE(SelectedCourses(wizard).empty());
        wxListbook* book = wizard.GetCoursePage()->GetPanel()->GetDepartments()->GetBook();
        // The summer inventory of the test data has only the BIO department, with one course.
        ASSERT_EQ(book->GetPageCount(), 1u);
        EXPECT_EQ(book->GetPageText(0), "BIO");
        EXPECT_EQ(AvailableCourses(wizard, "BIO"), std::vector<std::string>{"BIO130H1 - Cells"});
        Cancel(wizard);
    });
}

TEST_F(WizardTest, ALoadWithCoursesHasThemSelectedWhenTheUserGoesBackToStep2) {
    // The load opens past Step 2; one Back brings the user to the course page, whose Selected list
    // must be filled from the load.
    LoadFromFile("CLD3\ncourses_artsci.txt\tMAT137Y1Y\ncourses_artsci.txt\tHIS101H1S\n");
    RunWizard([&](Wizard& wizard) {
        PressBack(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetCoursePage()));
        EXPECT_EQ(SelectedCourses(wizard), (std::vector<std::string>{"HIS101H1 - History", "MAT137Y1 - Calculus"}));
        // A selected course is no longer offered in its department's list.
        EXPECT_TRUE(AvailableCourses(wizard, "MAT").empty());
        Cancel(wizard);
    });
}

TEST_F(WizardTest, NextWithoutCoursesIsRefusedAndTheSelectionGoesToTheCourseLoadInListOrder) {
    NewLoad();
    RunWizard([&](Wizard& wizard) {
        ToCourses(wizard);
        // An empty selection is refused with an error-styled box; the page and the load's state
        // must not change.
        wxTEST_DIALOG(PressNext(wizard), MessageBox("You must select at least one course!", "Error", wxID_OK,
                                                    [](wxMessageDialog& box) {
                                                        EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                                                    }));
        EXPECT_TRUE(OnPage(wizard, wizard.GetCoursePage()));
        EXPECT_EQ(load().GetState(), course_load_state::session_selected);
        // Added in the order PHY, APS, CHM; the load receives them sorted, in the order of the
        // Selected list.
        AddCourses(wizard, {"PHY131H1", "APS100H1", "CHM247H1"});
        PressNext(wizard);
        std::vector<std::string> selected;
        for (const auto& course : load().GetSelectedCourses())
            selected.push_back(course.code);
        EXPECT_EQ(selected, (std::vector<std::string>{"APS100H1", "CHM247H1", "PHY131H1"}));
        Cancel(wizard);
    });
}

// Five courses of which only three are offered in both terms, so only three hint rows appear.
TEST_F(WizardTest, HintRowsSurviveAVisitToStep3bAndAreRebuiltAfterStep2) {
    NewLoad();
    RunWizard([&](Wizard& wizard) {
        ToHints(wizard, {"CHM247H1", "ECO101H1", "PHY131H1", "MAT137Y1", "HIS101H1"});
        // Only the courses offered in both terms, in the load's order, each on "Fall".
        EXPECT_EQ(HintRows(wizard), (std::vector<std::string>{"CHM247H1", "ECO101H1", "PHY131H1"}));
        for (const auto& code : HintRows(wizard))
            EXPECT_EQ(ChosenTerm(wizard, code), Term::fall) << code;
        ChooseTerm(wizard, "ECO101H1", Term::either);
        ChooseTerm(wizard, "PHY131H1", Term::spring);
        PressNext(wizard);
        // ECO101H1 on Either with the other two fixed gives two configurations, both selected at
        // once, so Step 3b is skipped.
        ASSERT_TRUE(OnPage(wizard, wizard.GetGenerationPage())) << "two configurations, both selected";

        // Step 4 goes back to Step 3a: the choices are as the user left them,
        // and the hints given before are withdrawn, so they can be given again.
        ASSERT_TRUE(WaitForGeneration(wizard));
        wxTEST_DIALOG(PressBack(wizard), BackConfirmation());
        ASSERT_TRUE(OnPage(wizard, wizard.GetHintsPage()));
        // The hint page was not rebuilt on the way back from Step 4, so the user's earlier choices
        // are still shown.
        EXPECT_EQ(ChosenTerm(wizard, "ECO101H1"), Term::either);
        EXPECT_EQ(ChosenTerm(wizard, "PHY131H1"), Term::spring);
        ChooseTerm(wizard, "CHM247H1", Term::either);
        ChooseTerm(wizard, "PHY131H1", Term::either);
        PressNext(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetConfigurationPage()));
        // Enough configurations for Step 3b; the number of boxes is checked through their titles.
        EXPECT_EQ(ShownConfigurations(wizard).size(), 3u);
        PressBack(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetHintsPage()));
        // A visit to Step 3b and back keeps the hint rows as they were.
        EXPECT_EQ(ChosenTerm(wizard, "CHM247H1"), Term::either);

        // Through Step 2 the rows start again on "Fall".
        PressBack(wizard);
        PressNext(wizard);
        for (const auto& code : HintRows(wizard))
            EXPECT_EQ(ChosenTerm(wizard, code), Term::fall) << code;
        Cancel(wizard);
    });
}

TEST_F(WizardTest, ConfigurationBoxesKeepTheirChecksAfterStep4AndPreCheckTheGivenListOnTheFirstVisitOnly) {
    // Three configurations; the given list passed below holds the description of configuration
    // index 1, so only the second box starts checked.
    LoadFromFile("CLD3\ncourses_artsci.txt\tCHM247H1FSF\ncourses_artsci.txt\tPHY131H1SFF\n");
    ASSERT_EQ(load().GetConfigurationCount(), 3u);
    const auto second = load().DescribeConfiguration(1);
    RunWizard(
        [&](Wizard& wizard) {
            ASSERT_TRUE(OnPage(wizard, wizard.GetConfigurationPage()));
            EXPECT_EQ(LabelOf(wizard.GetConfigurationPage()->GetPromptText()),
                      ConfigurationPage::course_load_prompt);
            EXPECT_EQ(CheckedConfigurations(wizard), (std::vector<bool>{false, true, false}));
            const auto& boxes = wizard.GetConfigurationPage()->GetPanel()->GetBoxes();
            // Box labels count from 1, so index 1 is "Configuration 2".
            EXPECT_EQ(boxes[1]->configuration->sizer()->GetStaticBox()->GetLabel(), "Configuration 2");

            // Checks the first two boxes; the load must then report 2 selected configurations.
            CheckConfigurations(wizard, {true, true, false});
            PressNext(wizard);
            EXPECT_EQ(load().GetSelectedConfigurationCount(), 2u);
            ASSERT_TRUE(WaitForGeneration(wizard));
            wxTEST_DIALOG(PressBack(wizard), BackConfirmation());
            EXPECT_EQ(CheckedConfigurations(wizard), (std::vector<bool>{true, true, false}));
            // After a return from Step 4 the prompt changes from course_load_prompt to
            // choices_prompt, while the checks stay as the user left them.
            EXPECT_EQ(LabelOf(wizard.GetConfigurationPage()->GetPromptText()), ConfigurationPage::choices_prompt);

            // Rebuilt after Step 3a: every configuration checked.
            PressBack(wizard);
            ASSERT_TRUE(OnPage(wizard, wizard.GetHintsPage()));
            // Setting every hint row to Either leaves two configurations, which are selected at
            // once; Step 3b is skipped and Back from Step 4 therefore returns to Step 3a.
            for (const auto& code : HintRows(wizard))
                ChooseTerm(wizard, code, Term::either);
            PressNext(wizard);
            ASSERT_TRUE(OnPage(wizard, wizard.GetGenerationPage())) << "two configurations are selected at once";
            ASSERT_TRUE(WaitForGeneration(wizard));
            wxTEST_DIALOG(PressBack(wizard), BackConfirmation());
            ASSERT_TRUE(OnPage(wizard, wizard.GetHintsPage()));
            Cancel(wizard);
        },
        Wizard::ConfigurationList{second});
}

TEST_F(WizardTest, NoCheckedConfigurationKeepsStep3b) {
    NewLoad();
    RunWizard([&](Wizard& wizard) {
        ToSixConfigurations(wizard);
        // A first visit with no given list checks every box.
        EXPECT_EQ(CheckedConfigurations(wizard), std::vector<bool>(6, true));
        CheckConfigurations(wizard, std::vector<bool>(6, false));
        // Next with no box checked is refused, and the load stays at courses_selected.
        wxTEST_DIALOG(PressNext(wizard),
                      MessageBox("Please select at least one configuration", "Configuration Selection"));
        EXPECT_TRUE(OnPage(wizard, wizard.GetConfigurationPage()));
        EXPECT_EQ(load().GetState(), course_load_state::courses_selected);
        Cancel(wizard);
    });
}

// Elapsed seconds become minutes and two-digit seconds; minutes are not carried into hours, so
// 3600 seconds reads 60:00.
TEST(GenerationPage, StatisticsTextsShowMinutesAndTwoDigitSeconds) {
    struct Case {
        std::int64_t elapsed;
        const char* text;
    };
    for (const Case& c : {Case{0, "Elapsed Time: 0:00"}, Case{9, "Elapsed Time: 0:09"}, Case{65, "Elapsed Time: 1:05"},
                          Case{3600, "Elapsed Time: 60:00"}}) {
        // The first, second and third values of the brace list appear as the count, the elapsed
        // seconds and the speed in the texts.
        const auto texts = GenerationPage::StatisticsTexts({1234567, c.elapsed, 5600, false});
        EXPECT_EQ(texts[0], "Timetables Generated: 1234567");
        EXPECT_EQ(texts[1], c.text);
        EXPECT_EQ(texts[2], "Average Generation Speed: 5600 timetables/sec");
    }
}

namespace {

// A data directory like the test data, with other Arts and Science courses
// (and, when given, another summer inventory).
std::filesystem::path WriteData(const kestrix::test::temp_dir& dir, const std::string& artsci,
                                const std::string& summer = "BIO130H1F Cells L5101 Roe,_C. TR6-8\n") {
    // Copies three fixture files as they are and writes the two Arts and Science inventories;
    // copy_file fails when a target already exists, so dir must not yet hold those names.
    const auto fixture = fixtures_directory() / "cli" / "data";
    for (const char* name : {"sessions.txt", "altwkexcept.txt", "courses_eng.txt"})
        std::filesystem::copy_file(fixture / name, dir.path() / name);
    dir.write("courses_artsci.txt", artsci);
    dir.write("courses_artsci_summer.txt", summer);
    return dir.path();
}

} // namespace

TEST_F(WizardTest, EveryMat157AndMat257InTheSelectionIsGreetedBeforeTheCourseLoadChanges) {
    kestrix::test::temp_dir data;
    // Four MAT courses, two of them MAT157 ones from different campuses, so the greetings expected
    // below are two for MAT157 and one for MAT257.
    NewLoadOn(WriteData(data, "MAT157Y1Y Analysis_I L0101 Doe,_A. MWF9\n"
                              "MAT157H5F Analysis_West L0101 Doe,_A. TR9\n"
                              "MAT257Y1Y Analysis_II L0101 Roe,_B. MWF11\n"
                              "MAT137Y1Y Calculus L0101 Doe,_A. TR1\n"));
    // Runs while each box is on screen, proving the load is still at session_selected while the
    // greeting is shown.
    const auto unchanged = [&](wxMessageDialog&) {
        EXPECT_EQ(load().GetState(), course_load_state::session_selected);
    };
    RunWizard([&](Wizard& wizard) {
        ToCourses(wizard);
        AddCourses(wizard, {"MAT257Y1", "MAT137Y1", "MAT157Y1", "MAT157H5"});
        // Expectations are matched in order, so both MAT157 boxes must come before the MAT257 one
        // even though MAT257Y1 was added first.
        wxTEST_DIALOG(PressNext(wizard), MessageBox("Good for you!", "MAT157, eh?", wxID_OK, unchanged),
                      MessageBox("Good for you!", "MAT157, eh?", wxID_OK, unchanged),
                      MessageBox("I admire your courage.", "MAT257, eh?", wxID_OK, unchanged));
        EXPECT_TRUE(OnPage(wizard, wizard.GetGenerationPage()));
        EXPECT_EQ(load().GetSelectedCourseCount(), 4u);
        Cancel(wizard);
    });
}

TEST_F(WizardTest, ArrowsOfASessionWithoutCoursesDoNothing) {
    // Seminars of two meetings cannot be told apart: the summer session
    // lists no course at all.
    kestrix::test::temp_dir data;
    // Both summer entries share one code and their meetings cannot be told apart, so the summer
    // session offers no course at all.
    NewLoadOn(WriteData(data, "CHM247H1F Organic_Chemistry L0101 Smith,_J. MWF10\n",
                        "SEM100H1F Topic_A L0101 TBA M9\n"
                        "                  T0101 TBA M10\n"
                        "SEM100H1F Topic_B L0101 TBA T9\n"
                        "                  T0101 TBA T10\n"));
    RunWizard([&](Wizard& wizard) {
        ChooseStudySession(wizard, "Summer 2026");
        PressNext(wizard);
        auto* panel = wizard.GetCoursePage()->GetPanel();
        // No department pages exist; the arrow buttons are clicked anyway and must neither add
        // anything nor fail.
        ASSERT_EQ(panel->GetDepartments()->GetBook()->GetPageCount(), 0u);
        Click(panel->GetButtons()->forth_button);
        Click(panel->GetButtons()->back_button);
        EXPECT_TRUE(SelectedCourses(wizard).empty());
        wxTEST_DIALOG(PressNext(wizard), MessageBox("You must select at least one course!", "Error"));
        EXPECT_EQ(load().GetState(), course_load_state::session_selected);
        Cancel(wizard);
    });
}

TEST_F(WizardTest, ACourseLoadRefusalIsShownInFullAndLeavesThePageAndTheLoadAsTheyWere) {
    // Seventeen half-courses offered in both terms.
    std::string courses;
    std::vector<std::string> codes;
    // Codes TRM101H1 to TRM117H1, each written twice, once with F and once with S, so every course
    // is offered in both terms.
    for (int i = 1; i <= 17; ++i) {
        const std::string code = "TRM" + std::to_string(100 + i) + "H1";
        codes.push_back(code);
        for (const char* term : {"F", "S"})
            courses += code + term + " Term_Course L0101 TBA MWF9\n";
    }
    kestrix::test::temp_dir data;
    NewLoadOn(WriteData(data, courses));
    RunWizard([&](Wizard& wizard) {
        ToHints(wizard, codes);
        // The hint rows follow the load's order, which here equals the order of codes.
        ASSERT_EQ(HintRows(wizard), codes);
        // One hint: 24,310 ways to arrange the others.
        for (std::size_t i = 1; i < codes.size(); ++i)
            ChooseTerm(wizard, codes[i], Term::either);
        // The whole error text, with its Error, Reason and Source lines, is compared verbatim, and
        // the box must carry the error icon.
        wxTEST_DIALOG(PressNext(wizard),
                      MessageBox("Error: There are too many ways to arrange your half-courses between the terms "
                                 "(24310 configurations)\nReason: Choose the term of some of the courses offered in "
                                 "both terms, so that there are at most 10000 configurations\nSource: "
                                 "make_configurations\n",
                                 "Error", wxID_OK, [](wxMessageDialog& box) {
                                     EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                                 }));
        EXPECT_TRUE(OnPage(wizard, wizard.GetHintsPage()));
        EXPECT_EQ(load().GetState(), course_load_state::courses_selected);
        // The refusal leaves the row of codes[0] on its starting "Fall".
        EXPECT_EQ(ChosenTerm(wizard, codes[0]), Term::fall);

        // The hint given before the refusal was withdrawn: it can be given again.
        for (std::size_t i = 1; i < 15; ++i)
            ChooseTerm(wizard, codes[i], i % 2 == 0 ? Term::fall : Term::spring);
        PressNext(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetConfigurationPage()));
        EXPECT_EQ(ShownConfigurations(wizard).size(), 3u);
        Cancel(wizard);
    });
}

namespace {

// Read from disk once per process and shared by every test that uses the sample data.
const std::shared_ptr<const kestrix::detail::course_timetables>& SampleData() {
    static const auto data = std::make_shared<const kestrix::detail::course_timetables>(
        kestrix::detail::course_timetables::from_disk, KESTRIX_SAMPLE_DATA_DIR);
    return data;
}

// Four courses of the sample data with 79 million timetables in two
// configurations: a run long enough to press buttons during it.
class LongGenerationTest : public testing::Test {
protected:
    // Runs before each test, without the wizard: picks the default study session and selects the
    // four courses directly on the load, so the wizard opens at Step 3a.
    void SetUp() override {
        load_.emplace(snapshot_, [](const kestrix::detail::FileSaveStatus&) {});
        const auto sessions = load_->GetStudySessions();
        // If more than one session were marked as default, the last one would be selected.
        for (unsigned i = 0; i < sessions.size(); ++i)
            if (sessions[i].is_default)
                load_->SelectStudySession(i);
        load_->SelectCourses({"PHX179Y1", "ENR165H1", "PHA135H1", "IMM137H1"});
        ASSERT_EQ(load_->GetState(), course_load_state::courses_selected);
        // Built after the load it references; the members are destroyed in reverse order, so the
        // session and the wizard go before the load and the snapshot.
        wizard_.emplace(nullptr, &manager(), *load_, std::nullopt);
        // The hints page: ENR165H1 in either term, two configurations, on to
        // the generation.
        session_.Then(
            "hints, either term",
            [](Wizard& w) { return OnPage(w, w.GetHintsPage()); },
            [](Wizard& w) {
                ChooseTerm(w, "ENR165H1", Term::either);
                PressNext(w);
            });
    }

    // Also requires the gauge to be above 0, so that a step only acts once the run has actually
    // made progress, not merely started.
    static bool Generating(Wizard& wizard) {
        return wizard.GetGenerationPage()->IsGenerating() && wizard.GetGenerationPage()->GetGauge()->GetValue() > 0;
    }

    // Runs the wizard modally under the session's timer with the default step timeout; the result
    // is true only when the wizard ended with Finish.
    bool Run() {
        bool finished = false;
        session_.Run([&] { finished = wizard_->Run(); });
        return finished;
    }

    // Built from the shared sample data when the fixture is constructed, before SetUp creates the
    // load on it.
    kestrix::detail::TimetableSnapshot snapshot_{SampleData()};
    std::optional<CourseLoad> load_;
    std::optional<Wizard> wizard_;
    WizardSession session_;
};

} // namespace

TEST_F(LongGenerationTest, BackDuringTheRunStopsItAndLeavesNoPartialTimetables) {
    session_
        .Then("back while generating", Generating,
              [](Wizard& w) {
                  // The Back is answered through the session's expectation, but the page only
                  // changes once the run has unwound, so the wizard is still on Step 4 here.
                  PressBack(w);
                  // The page changes once the run has unwound.
                  EXPECT_TRUE(OnPage(w, w.GetGenerationPage()));
              })
        .Expect(BackConfirmation())
        .Then(
            "on the hints page once stopped", [](Wizard& w) { return OnPage(w, w.GetHintsPage()); },
            [&](Wizard& w) {
                EXPECT_FALSE(w.GetGenerationPage()->IsGenerating());
                EXPECT_EQ(load_->GetState(), course_load_state::courses_selected);
                EXPECT_EQ(ChosenTerm(w, "ENR165H1"), Term::either);
                PressCancel(w);
            })
        .Expect(CancelConfirmation());
    // The run stopped, the hints page shown, and the wizard cancelled, so Run must report false.
    EXPECT_FALSE(Run());
}

TEST_F(LongGenerationTest, CancelDuringTheRunEndsTheWizardOnlyAfterTheRunHasUnwound) {
    session_.Then("cancel while generating", Generating, [](Wizard& w) { PressCancel(w); })
        .Expect(CancelConfirmation());
    // Run returns only after Cancel has taken effect, which must wait for the run to unwind.
    EXPECT_FALSE(Run());
    EXPECT_FALSE(wizard_->GetGenerationPage()->IsGenerating());
    // A stopped run keeps no timetables, so the load falls back to configs_selected.
    EXPECT_EQ(load_->GetState(), course_load_state::configs_selected) << "stopped runs keep no timetables";
}

TEST_F(LongGenerationTest, FinishIsRefusedDuringTheRunAndButtonsPressedWhileItStopsStartNothing) {
    // The refusal is compared verbatim, including its line break.
    const MessageBox refused("You cannot click 'Finish' until the generation process is complete.\nIf you'd like to "
                             "abort the generation process, press 'Cancel'.",
                             "Invalid operation");
    session_
        .Then("finish while generating", Generating,
              [](Wizard& w) {
                  // On Step 4 Next is Finish; during a run it is refused and the run goes on.
                  PressNext(w);
                  EXPECT_TRUE(w.GetGenerationPage()->IsGenerating());
              })
        .Expect(refused)
        .Then("back, then back and next again while the run stops", Generating,
              [](Wizard& w) {
                  // Only the first Back asks for confirmation; the second does nothing, and Next
                  // is refused again, so the expectations must be listed in the order
                  // BackConfirmation then refused.
                  PressBack(w);
                  PressBack(w); // already going back: no second question
                  PressNext(w); // still the generation page's Finish
                  EXPECT_TRUE(OnPage(w, w.GetGenerationPage()));
              })
        .Expect(BackConfirmation())
        .Expect(refused)
        .Then(
            "back on the hints page, fall term", [](Wizard& w) { return OnPage(w, w.GetHintsPage()); },
            [](Wizard& w) {
                // ENR165H1 in the fall leaves one configuration, which goes straight to
                // generation.
                ChooseTerm(w, "ENR165H1", Term::fall);
                PressNext(w);
            })
        .Then(
            "finish once complete", [](Wizard& w) { return w.GetGenerationPage()->IsComplete(); },
            [](Wizard& w) { PressNext(w); });
    EXPECT_TRUE(Run());
    ASSERT_EQ(load_->GetState(), course_load_state::timetables_generated);
    // The single configuration of the fall hint is the only selected set, and the count text must
    // show its count.
    ASSERT_EQ(load_->GetSelectedConfigurationCount(), 1u);
    EXPECT_EQ(LabelOf(wizard_->GetGenerationPage()->GetCountText()),
              "Timetables Generated: " + std::to_string(load_->GetTimetableCount(0)));
}

namespace {

// kestrix-cli's JSON report of a plan on the sample data: each
// configuration's description and timetable count.
std::vector<std::pair<std::string, std::uint64_t>> PlanOnSampleData(const std::string& arguments) {
    // Runs the command-line program on the sample data with JSON output; its exit status must be
    // 0.
    const std::string command = std::string(KESTRIX_CLI_PROGRAM) + " --data " + KESTRIX_SAMPLE_DATA_DIR +
                                " --json plan " + arguments;
    std::string output;
    // If popen fails the output stays empty, the result is empty, and the caller's size ASSERT
    // fails.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const auto read = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, read);
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    std::vector<std::pair<std::string, std::uint64_t>> configurations;
    const std::string description = "\"description\": \"";
    const std::string timetables = "\"timetables\": ";
    // A plain text search, not a JSON parser: it relies on each "description" preceding its
    // "timetables" and on descriptions holding no escaped quote. For example, "description": "X",
    // "timetables": 42 gives the pair ("X", 42).
    for (auto at = output.find(description); at != std::string::npos; at = output.find(description, at)) {
        at += description.size();
        const auto end = output.find('"', at);
        const auto count = output.find(timetables, end) + timetables.size();
        // stoull reads the leading digits after the key and stops at the first non-digit.
        configurations.emplace_back(output.substr(at, end - at), std::stoull(output.substr(count)));
    }
    return configurations;
}

} // namespace

TEST_F(WizardTest, CountsShownEqualThoseOfTheCommandLinePlanOnTheSameSelection) {
    const std::vector<std::string> courses{"AFS171H1", "AQS181H1", "AQS204H1", "AQS297H1", "AFS169Y1"};
    // The plan has three configurations; the wizard later checks the first and third of them.
    const auto planned = PlanOnSampleData("--courses AFS171H1,AQS181H1,AQS204H1,AQS297H1,AFS169Y1 --term AQS181H1=S");
    ASSERT_EQ(planned.size(), 3u);

    // The wizard must work on the same sample data as the command-line program for the counts to
    // be comparable.
    Open(SampleData(), "");
    std::vector<std::string> shown;
    std::string generated;
    const bool finished = RunWizard([&](Wizard& wizard) {
        ToHints(wizard, courses);
        for (const auto& code : HintRows(wizard))
            ChooseTerm(wizard, code, code == "AQS181H1" ? Term::spring : Term::either);
        PressNext(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetConfigurationPage()));
        shown = ShownConfigurations(wizard);
        // The load numbers its selected sets from 0, so set 0 is plan entry 0 and set 1 is plan
        // entry 2, as the checks below rely on.
        CheckConfigurations(wizard, {true, false, true});
        PressNext(wizard);
        ASSERT_TRUE(WaitForGeneration(wizard));
        generated = LabelOf(wizard.GetGenerationPage()->GetCountText());
        PressNext(wizard);
    });
    ASSERT_TRUE(finished);
    ASSERT_EQ(shown.size(), planned.size());
    for (std::size_t i = 0; i < planned.size(); ++i)
        EXPECT_EQ(shown[i], planned[i].first);
    // The generated count is the sum of the two checked configurations' counts from the plan.
    EXPECT_EQ(generated, "Timetables Generated: " + std::to_string(planned[0].second + planned[2].second));
    EXPECT_EQ(load().GetTimetableCount(0), planned[0].second);
    EXPECT_EQ(load().GetTimetableCount(1), planned[2].second);
}

TEST_F(WizardTest, IncompleteConfigurationsAreNamedWithWhatWasKeptAndWhatToDo) {
    // CHM247H1 with MAT137Y1: 8 timetables with CHM247H1 in the fall (two
    // tutorials), 4 in the spring. Limits stop sets as a run that runs out of
    // room does.
    LoadFromFile("CLD3\ncourses_artsci.txt\tCHM247H1FS\ncourses_artsci.txt\tMAT137Y1YY\n");
    // Two configurations, with 8 timetables in the fall one and 4 in the spring one, as the
    // comment above says.
    ASSERT_EQ(load().GetConfigurationCount(), 2u);
    // Builds "Configuration N (a b)" from the load's description: N counts from 1, and a space
    // goes before every session choice except the first, since the text then still ends with '('.
    const auto name = [&](unsigned set) {
        std::string text = "Configuration " + std::to_string(set + 1) + " (";
        for (const auto& choice : load().DescribeConfiguration(set).sessions)
            text += (text.back() == '(' ? "" : " ") + kestrix::detail::to_string(choice);
        return text + ")";
    };
    const std::string advice = " kept and the others were left out. To see them all, choose the term of some of "
                               "your half-courses, or select fewer courses.\n";
    struct Case {
        const char* name;
        std::vector<unsigned> limits;
        bool budget;
        std::string text;
        std::vector<std::string> marks;
    };
    // A limit of 0 keeps a set whole. Case two keeps 1 of the first set and all 4 of the second, 5
    // in all; case three keeps 3 and 2, again 5; the budget flag selects the memory wording.
    for (const Case& c : {
             Case{"complete", {0, 0}, false, "", {"", ""}},
             Case{"the first stopped at the memory budget",
                  {1, 0},
                  true,
                  "There was not enough memory for every timetable: 5 timetables were" + advice + "Incomplete: " +
                      name(0) + ".",
                  {"Incomplete: only 1 timetable was kept", ""}},
             Case{"both stopped at the most one configuration holds",
                  {3, 2},
                  false,
                  "Some configurations have more timetables than one configuration can hold: 5 timetables were" +
                      advice + "Incomplete configurations: " + name(0) + ", " + name(1) + ".",
                  {"Incomplete: only 3 timetables were kept", "Incomplete: only 2 timetables were kept"}},
         }) {
        SCOPED_TRACE(c.name);
        // Each case selects both configurations, generates with its limits, checks the texts, and
        // then discards and unselects, so the next case starts from the same state.
        load().SelectConfigurations({0, 1});
        load().GenerateTimetablesWithLimits({[](int) {}, 1000}, {}, c.limits);
        EXPECT_EQ(kestrix::ui::IncompleteGenerationText(load(), c.budget), c.text);
        for (unsigned set = 0; set < 2; ++set)
            EXPECT_EQ(kestrix::ui::IncompleteConfigurationMark(load(), set), c.marks[set]) << set;
        load().DiscardTimetables();
        load().UnselectConfigurations();
    }
}

namespace {

// Makes line breaks into spaces so that texts can be compared regardless of where the label wraps
// them.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

TEST_F(WizardTest, ARunThatRunsOutOfMemorySaysWhatItKeptWhichConfigurationsAreIncompleteAndWhatToDo) {
    // 79 million timetables need some 400 MB; the run may take half of 300.
    Open(SampleData(), "");
    std::string notice;
    bool finished = false;
    {
        // 300u << 20 is 314,572,800 bytes; the block ends the limit before the checks below run.
        DataLimit limit(300u << 20);
        finished = RunWizard([&](Wizard& wizard) {
            ToHints(wizard, {"PHX179Y1", "ENR165H1", "PHA135H1", "IMM137H1"});
            ChooseTerm(wizard, "ENR165H1", Term::either);
            PressNext(wizard);
            ASSERT_TRUE(WaitForGeneration(wizard));
            GenerationPage* page = wizard.GetGenerationPage();
            EXPECT_EQ(LabelOf(page->GetPromptText()), "Generation Complete!");
            EXPECT_TRUE(page->GetNoticeText()->IsShown());
            notice = LabelOf(page->GetNoticeText());
            PressNext(wizard);
        });
    }
    ASSERT_TRUE(finished) << "an incomplete run can be finished and viewed";
    ASSERT_EQ(load().GetSelectedConfigurationCount(), 2u);
    EXPECT_FALSE(load().IsTimetableSetComplete(0));
    EXPECT_FALSE(load().IsTimetableSetComplete(1));
    const auto kept = load().GetTimetableCount(0) + load().GetTimetableCount(1);
    // Both sets are incomplete, so fewer than all 79,322,029 timetables were kept.
    EXPECT_LT(kept, 79'322'029u);
    EXPECT_EQ(OneLine(notice), OneLine(kestrix::ui::IncompleteGenerationText(load(), true)));
    // rfind with position 0 can only match at the start, so this checks that the notice begins
    // with the memory sentence and the kept count with grouped digits.
    EXPECT_EQ(notice.rfind("There was not enough memory for every timetable: " + kestrix::ui::GroupDigits(kept) +
                               " timetables were kept",
                           0),
              0u)
        << notice;
    EXPECT_NE(OneLine(notice).find("Incomplete configurations: Configuration 1 ("), std::string::npos) << notice;
}

TEST_F(WizardTest, TheDisplayMarksTheIncompleteConfigurationsOnTheirPages) {
    kestrix::test::temp_dir files;
    ShellSession shell;
    ASSERT_TRUE(shell->OpenCourseLoadInBackend(
        files.write("load.cld", "CLD3\ncourses_artsci.txt\tCHM247H1FS\ncourses_artsci.txt\tMAT137Y1YY\n").string()));
    CourseLoad& load = *shell->GetCourseLoad();
    load.SelectConfigurations({0, 1});
    // Limits of 3 and 0: the first set keeps 3 of its 8 timetables and the second stays complete.
    load.GenerateTimetablesWithLimits({[](int) {}, 1000}, {}, {3, 0});
    shell->DisplayCourseLoad();
    const auto& panels = shell->GetTimetableViewer().GetPanels();
    ASSERT_EQ(panels.size(), 2u);
    const wxStaticText* mark = panels[0]->navigation()->incomplete_mark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(OneLine(LabelOf(mark)), "Incomplete: only 3 timetables were kept");
    EXPECT_TRUE(mark->IsShownOnScreen());
    // A complete set's navigation has no mark at all, not a hidden one.
    EXPECT_EQ(panels[1]->navigation()->incomplete_mark(), nullptr);
}
