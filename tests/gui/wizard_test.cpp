// The course selection wizard on the test data: its page flow, what each page
// keeps and rebuilds, its messages, and the course load's state on every page.

#include "gui_harness.hpp"
#include "wizard_driver.hpp"

#include "ActivityConfigurationPanel.hpp"
#include "incomplete_timetables.hpp"

#include "course_load/course_load_state.hpp"
#include "course_load/missing_entries.hpp"
#include "support/temp_dir.hpp"
#include "timetable_manager/course_load.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_manager.hpp"
#include "timetable_manager/timetable_snapshot.hpp"

#include <wx/gauge.h>
#include <wx/listbook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <memory>
#include <optional>

using namespace kestrix::gui_test;
using kestrix::detail::course_load_state;
using kestrix::detail::CourseLoad;

namespace {

const std::string two_configurations = "CLD3\ncourses_artsci.txt\tCHM247H1FS\ncourses_artsci.txt\tPHY131H1SF\n";
const std::string back_question =
    "Are you sure you want to return to the Configuration Selection Page? Timetables generated so far will be lost.";

MessageBox BackConfirmation(int answer = wxID_YES) { return MessageBox(back_question, "Confirmation", answer); }

// A course load on some data, with the wizard run on it.
class WizardTest : public testing::Test {
protected:
    /// A new empty course load on the test data.
    CourseLoad& NewLoad() { return Open(manager().GetSnapshot()->data(), ""); }
    /// A course load read from a file with this content, on the test data.
    CourseLoad& LoadFromFile(const std::string& content) {
        return Open(manager().GetSnapshot()->data(), files_.write("load.cld", content).string());
    }
    /// A new empty course load on the data of another directory.
    CourseLoad& NewLoadOn(const std::filesystem::path& data_directory) {
        return Open(std::make_shared<const kestrix::detail::course_timetables>(
                        kestrix::detail::course_timetables::from_disk, data_directory),
                    "");
    }

    /// Runs the wizard on the load, shown (not modally) for script; the
    /// wizard's result.
    bool RunWizard(const std::function<void(Wizard&)>& script,
                   const std::optional<Wizard::ConfigurationList>& configurations = std::nullopt) {
        Wizard wizard(nullptr, &manager(), *load_, configurations);
        bool finished = false;
        wxTEST_DIALOG(finished = wizard.Run(), WizardShown(script));
        return finished;
    }

    CourseLoad& load() { return *load_; }
    kestrix::test::temp_dir files_;

private:
    CourseLoad& Open(std::shared_ptr<const kestrix::detail::course_timetables> data, const std::string& path) {
        snapshot_ = std::make_unique<kestrix::detail::TimetableSnapshot>(std::move(data));
        load_.reset();
        if (path.empty()) {
            load_.emplace(*snapshot_, [](const kestrix::detail::FileSaveStatus&) {});
        } else {
            kestrix::detail::missing_entries missing;
            load_.emplace(*snapshot_, std::filesystem::path(path), [](const kestrix::detail::FileSaveStatus&) {},
                          missing);
        }
        return *load_;
    }

    std::unique_ptr<kestrix::detail::TimetableSnapshot> snapshot_;
    std::optional<CourseLoad> load_;
};

void Cancel(Wizard& wizard) { wxTEST_DIALOG(PressCancel(wizard), CancelConfirmation()); }

// Paths through the pages, as a user takes them.
void ToCourses(Wizard& wizard) { PressNext(wizard); }
void ToHints(Wizard& wizard, const std::vector<std::string>& courses) {
    ToCourses(wizard);
    AddCourses(wizard, courses);
    PressNext(wizard);
}
// Three courses offered in both terms, all on "Either": six configurations.
void ToSixConfigurations(Wizard& wizard) {
    ToHints(wizard, {"CHM247H1", "ECO101H1", "PHY131H1"});
    for (const char* code : {"CHM247H1", "ECO101H1", "PHY131H1"})
        ChooseTerm(wizard, code, Term::either);
    PressNext(wizard);
}
// The same with CHM247H1 hinted to the fall: three configurations.
void ToThreeConfigurations(Wizard& wizard) {
    ToHints(wizard, {"CHM247H1", "ECO101H1", "PHY131H1"});
    ChooseTerm(wizard, "ECO101H1", Term::either);
    ChooseTerm(wizard, "PHY131H1", Term::either);
    PressNext(wizard);
}

} // namespace

TEST_F(WizardTest, PageFlowTable) {
    struct Case {
        const char* name;
        std::string file; ///< course load file content; empty: a new course load
        std::function<void(Wizard&)> go;
        std::function<wxWizardPage*(Wizard&)> page;
        course_load_state state;
        unsigned selected_configurations = 0; ///< checked in configs_selected
    };
    const auto session = [](Wizard& w) -> wxWizardPage* { return w.GetStudySessionPage(); };
    const auto courses = [](Wizard& w) -> wxWizardPage* { return w.GetCoursePage(); };
    const auto hints = [](Wizard& w) -> wxWizardPage* { return w.GetHintsPage(); };
    const auto configurations = [](Wizard& w) -> wxWizardPage* { return w.GetConfigurationPage(); };
    const auto generation = [](Wizard& w) -> wxWizardPage* { return w.GetGenerationPage(); };
    const auto nothing = [](Wizard&) {};
    const auto back_from_generation = [](Wizard& w) {
        ASSERT_TRUE(WaitForGeneration(w));
        wxTEST_DIALOG(PressBack(w), BackConfirmation());
    };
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
             ToSixConfigurations(w);
             CheckConfigurations(w, {true, false, false, true, false, false});
             PressNext(w);
         },
         generation, course_load_state::configs_selected, 2},
        {"Step 4 shown, generation done", "",
         [](Wizard& w) {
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
             ToHints(w, {"CHM247H1", "MAT137Y1"});
             PressNext(w);
             back_from_generation(w);
         },
         hints, course_load_state::courses_selected},
        {"Step 4 Back to Step 3b", "",
         [&](Wizard& w) {
             ToSixConfigurations(w);
             PressNext(w);
             back_from_generation(w);
         },
         configurations, course_load_state::courses_selected},
    };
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
            if (c.state >= course_load_state::configs_selected) {
                EXPECT_EQ(load().GetSelectedConfigurationCount(), c.selected_configurations);
            }
            Cancel(wizard);
        });
        EXPECT_FALSE(finished);
    }
}

TEST_F(WizardTest, FinishEndsTheWizardWithTheTimetablesAndTheirCount) {
    NewLoad();
    std::string shown_count;
    const bool finished = RunWizard([&](Wizard& wizard) {
        ToSixConfigurations(wizard);
        PressNext(wizard);
        GenerationPage* page = wizard.GetGenerationPage();
        ASSERT_TRUE(WaitForGeneration(wizard));
        EXPECT_EQ(LabelOf(page->GetPromptText()), "Generation Complete!");
        EXPECT_EQ(page->GetGauge()->GetValue(), 1000);
        EXPECT_FALSE(page->GetNoticeText()->IsShown()) << "every configuration is complete";
        shown_count = LabelOf(page->GetCountText());
        EXPECT_EQ(LabelOf(NextButton(wizard)), "&Finish");
        PressNext(wizard);
    });
    EXPECT_TRUE(finished);
    ASSERT_EQ(load().GetState(), course_load_state::timetables_generated);
    std::uint64_t total = 0;
    for (unsigned set = 0; set < load().GetSelectedConfigurationCount(); ++set)
        total += load().GetTimetableCount(set);
    EXPECT_GT(total, 0u);
    EXPECT_EQ(shown_count, "Timetables Generated: " + std::to_string(total));
}

TEST_F(WizardTest, CancelAndBackAskFirstAndANoKeepsEverything) {
    NewLoad();
    const bool finished = RunWizard([&](Wizard& wizard) {
        ToHints(wizard, {"MAT137Y1", "HIS101H1"});
        ASSERT_TRUE(WaitForGeneration(wizard));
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
        const auto& buttons = wizard.GetStudySessionPage()->GetButtons();
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(LabelOf(buttons[0]), "Fall/Winter 2025-26 (Faculty of Arts and Science, Faculty of Applied Science and Engineering)");
        EXPECT_EQ(LabelOf(buttons[1]), "Summer 2026 (Faculty of Arts and Science)");
        EXPECT_TRUE(buttons[0]->GetValue()) << "the default session";
        EXPECT_EQ(LabelOf(wizard.GetStudySessionPage()->GetTitleText()), "Step 1: Study Session Selection");
        EXPECT_EQ(LabelOf(wizard.GetStudySessionPage()->GetPromptText()), "Choose your session of study: ");
        EXPECT_FALSE(BackButton(wizard)->IsEnabled());
        Cancel(wizard);
    });
    // A load of the summer session, back on Step 1, has its own session checked.
    LoadFromFile("CLD3\ncourses_artsci_summer.txt\tBIO130H1F\n");
    RunWizard([](Wizard& wizard) {
        PressBack(wizard);
        PressBack(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetStudySessionPage()));
        EXPECT_TRUE(wizard.GetStudySessionPage()->GetButtons()[1]->GetValue());
        Cancel(wizard);
    });
}

TEST_F(WizardTest, CourseListsAreKeptForTheSameSessionAndRebuiltForAnother) {
    NewLoad();
    RunWizard([&](Wizard& wizard) {
        ToCourses(wizard);
        EXPECT_EQ(AvailableCourses(wizard, "CHM"), std::vector<std::string>{"CHM247H1 - Organic Chemistry"});
        AddCourses(wizard, {"PHY131H1", "CHM247H1", "BIO120H1"});
        // Sorted, each course with its title.
        EXPECT_EQ(SelectedCourses(wizard), (std::vector<std::string>{"BIO120H1 - Adaptation",
                                                                     "CHM247H1 - Organic Chemistry",
                                                                     "PHY131H1 - Mechanics"}));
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
        ChooseStudySession(wizard, "Summer 2026");
        PressNext(wizard);
        EXPECT_EQ(load().GetStudySessionName(), "Summer 2026");
        EXPECT_TRUE(SelectedCourses(wizard).empty());
        wxListbook* book = wizard.GetCoursePage()->GetPanel()->GetDepartments()->GetBook();
        ASSERT_EQ(book->GetPageCount(), 1u);
        EXPECT_EQ(book->GetPageText(0), "BIO");
        EXPECT_EQ(AvailableCourses(wizard, "BIO"), std::vector<std::string>{"BIO130H1 - Cells"});
        Cancel(wizard);
    });
}

TEST_F(WizardTest, NextWithoutCoursesIsRefusedAndTheSelectionGoesToTheCourseLoadInListOrder) {
    NewLoad();
    RunWizard([&](Wizard& wizard) {
        ToCourses(wizard);
        wxTEST_DIALOG(PressNext(wizard), MessageBox("You must select at least one course!", "Error", wxID_OK,
                                                    [](wxMessageDialog& box) {
                                                        EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                                                    }));
        EXPECT_TRUE(OnPage(wizard, wizard.GetCoursePage()));
        EXPECT_EQ(load().GetState(), course_load_state::session_selected);
        AddCourses(wizard, {"PHY131H1", "APS100H1", "CHM247H1"});
        PressNext(wizard);
        std::vector<std::string> selected;
        for (const auto& course : load().GetSelectedCourses())
            selected.push_back(course.code);
        EXPECT_EQ(selected, (std::vector<std::string>{"APS100H1", "CHM247H1", "PHY131H1"}));
        Cancel(wizard);
    });
}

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
        ASSERT_TRUE(OnPage(wizard, wizard.GetGenerationPage())) << "two configurations, both selected";

        // Step 4 goes back to Step 3a: the choices are as the user left them,
        // and the hints given before are withdrawn, so they can be given again.
        ASSERT_TRUE(WaitForGeneration(wizard));
        wxTEST_DIALOG(PressBack(wizard), BackConfirmation());
        ASSERT_TRUE(OnPage(wizard, wizard.GetHintsPage()));
        EXPECT_EQ(ChosenTerm(wizard, "ECO101H1"), Term::either);
        EXPECT_EQ(ChosenTerm(wizard, "PHY131H1"), Term::spring);
        ChooseTerm(wizard, "CHM247H1", Term::either);
        ChooseTerm(wizard, "PHY131H1", Term::either);
        PressNext(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetConfigurationPage()));
        EXPECT_EQ(ShownConfigurations(wizard).size(), 3u);
        PressBack(wizard);
        ASSERT_TRUE(OnPage(wizard, wizard.GetHintsPage()));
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
            EXPECT_EQ(boxes[1]->configuration->sizer()->GetStaticBox()->GetLabel(), "Configuration 2");

            CheckConfigurations(wizard, {true, true, false});
            PressNext(wizard);
            EXPECT_EQ(load().GetSelectedConfigurationCount(), 2u);
            ASSERT_TRUE(WaitForGeneration(wizard));
            wxTEST_DIALOG(PressBack(wizard), BackConfirmation());
            EXPECT_EQ(CheckedConfigurations(wizard), (std::vector<bool>{true, true, false}));
            EXPECT_EQ(LabelOf(wizard.GetConfigurationPage()->GetPromptText()), ConfigurationPage::choices_prompt);

            // Rebuilt after Step 3a: every configuration checked.
            PressBack(wizard);
            ASSERT_TRUE(OnPage(wizard, wizard.GetHintsPage()));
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
        EXPECT_EQ(CheckedConfigurations(wizard), std::vector<bool>(6, true));
        CheckConfigurations(wizard, std::vector<bool>(6, false));
        wxTEST_DIALOG(PressNext(wizard),
                      MessageBox("Please select at least one configuration", "Configuration Selection"));
        EXPECT_TRUE(OnPage(wizard, wizard.GetConfigurationPage()));
        EXPECT_EQ(load().GetState(), course_load_state::courses_selected);
        Cancel(wizard);
    });
}

TEST(GenerationPage, StatisticsTextsShowMinutesAndTwoDigitSeconds) {
    struct Case {
        std::int64_t elapsed;
        const char* text;
    };
    for (const Case& c : {Case{0, "Elapsed Time: 0:00"}, Case{9, "Elapsed Time: 0:09"}, Case{65, "Elapsed Time: 1:05"},
                          Case{3600, "Elapsed Time: 60:00"}}) {
        const auto texts = GenerationPage::StatisticsTexts({1234567, c.elapsed, 5600, false});
        EXPECT_EQ(texts[0], "Timetables Generated: 1234567");
        EXPECT_EQ(texts[1], c.text);
        EXPECT_EQ(texts[2], "Average Generation Speed: 5600 timetables/sec");
    }
}
