// The timetable display in the real main window: configuration pages,
// stepping through timetables, inner term pages, conflicts, sorting from a
// page and from the Actions menu, and the menu's coming and going.
#include "course_load_files.hpp"
#include "modal_script.hpp"
#include "wizard_driver.hpp"

#include "ActivityConfigurationPanel.hpp"
#include "SortTimetablesDialog.hpp"
#include "TimetableViewerPanels.hpp"

#include "kestrix/build_settings.hpp"
#include "kestrix/course_load.hpp"
#include "vorel/wx/BackForthButtonPanel.hpp"
#include "vorel/wx/ListBoxWithLabel.hpp"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

using namespace kestrix::gui_test;
using ConfigurationViewPanel = TimetableViewer::ConfigurationViewPanel;

namespace {

// Converts to a UTF-8 std::string so assertions can compare labels against plain string literals
// and print readable values when they fail.
std::string Text(const wxString& text) { return std::string(text.utf8_str()); }

// Collects the top-level menu labels in bar order, ampersand mnemonics included, so tests can
// check both which menus exist and where Actions sits between File and Help. The frame must
// already have a menu bar, because bar is dereferenced unchecked.
std::vector<std::string> MenuTitles(const wxFrame& frame) {
    std::vector<std::string> titles;
    const wxMenuBar* bar = frame.GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(Text(bar->GetMenuLabel(i)));
    return titles;
}

// Collects the tab labels in notebook order, for the outer configuration notebook and the inner
// term notebooks alike.
std::vector<std::string> PageTitles(const wxNotebook& notebook) {
    std::vector<std::string> titles;
    for (size_t i = 0; i < notebook.GetPageCount(); ++i)
        titles.push_back(Text(notebook.GetPageText(i)));
    return titles;
}

// Reads the navigation bar's label, which is one-based (index 2 reads "3 of 8") and is empty when
// the configuration has no timetable.
std::string Position(const ConfigurationViewPanel& panel) {
    return Text(panel.navigation()->bar()->position_text()->GetLabel());
}

// The inner pages draw timetable i of the panel's configuration.
void ExpectShowing(kestrix::detail::CourseLoad& load, const ConfigurationViewPanel& panel, std::uint64_t i) {
    // Looks up the timetable in the load by the panel's own configuration index, not by its tab
    // position. Pages are compared by address, so the inner page must hold that very page object
    // and not a copy.
    const auto& timetable = load.GetTimetable(panel.index(), i);
    const auto& pages = panel.timetable_view()->pages();
    // Checks the count first, so the loop below never indexes past either vector; ASSERT leaves
    // the helper on a mismatch.
    ASSERT_EQ(pages.size(), timetable.pages.size());
    for (std::size_t j = 0; j < pages.size(); ++j)
        EXPECT_EQ(pages[j]->page(), &timetable.pages[j]) << "inner page " << j;
}

// In the dialog: choose one criterion, sort, and leave with "Done".
void SortBy(SortTimetablesDialog& dialog, const std::string& criterion) {
    // Selects the criterion by its visible text; the ASSERT fails the test if no entry in the
    // available list has that text.
    auto& available = *dialog.criteria()->available()->list_box;
    ASSERT_TRUE(available.SetStringSelection(wxString::FromUTF8(criterion), true));
    // The criterion must be moved to the chosen side before Sort is pressed, or the sort has
    // nothing to apply; the dialog is closed only after sorting.
    Click(dialog.criteria()->back_forth()->forth_button);
    Click(dialog.sort_button());
    Click(dialog.cancel_button());
}

// The text of the box shown when the viewer is told to display while already displaying, or to
// clear while nothing is shown; it takes its contact part from the build settings.
const std::string guard_message =
    "This shouldn't have happened! Please report this bug to " + kestrix::detail::build_settings::contact_address() +
    "!";

} // namespace

TEST(TimetableViewer, EachConfigurationIsAPageWithItsBoxAndItsOwnPosition) {
    const ShownCourseLoad shown(three_configurations);
    auto& load = shown.load();
    const auto& viewer = shown.shell().GetTimetableViewer();
    ASSERT_NE(viewer.GetNotebook(), nullptr);
    EXPECT_EQ(PageTitles(*viewer.GetNotebook()),
              (std::vector<std::string>{"Configuration 1", "Configuration 2", "Configuration 3"}));
    ASSERT_EQ(viewer.GetPanels().size(), 3u);
    // The first configuration is the selected tab right after loading.
    EXPECT_EQ(viewer.GetNotebook()->GetSelection(), 0);
    // Positions follow each configuration's timetable count in this fixture: the first has two
    // timetables, the other two have one each.
    const std::vector<std::string> positions{"1 of 2", "1 of 1", "1 of 1"};
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ConfigurationViewPanel& panel = *viewer.GetPanels()[i];
        // The notebook page and the panel list entry must be the same window, and the panel's
        // index must match its tab.
        EXPECT_EQ(viewer.GetNotebook()->GetPage(i), &panel);
        EXPECT_EQ(panel.index(), i);
        EXPECT_EQ(Position(panel), positions[i]);
        ExpectShowing(load, panel, 0);
        const auto* box = panel.navigation()->configuration_box();
        EXPECT_EQ(box->configuration(), load.DescribeSelectedConfiguration(i));
        // The button carries the shell's command id, so its click reaches the shell's
        // change-courses handler.
        EXPECT_EQ(panel.navigation()->change_courses_button()->GetId(), GUIShell::ID_CHANGE_COURSES);
        EXPECT_EQ(panel.navigation()->sort_button()->GetLabel(), "&Sort Timetables...");
        // The conflicts button is created only for a configuration with no timetables.
        EXPECT_EQ(panel.navigation()->conflicts_button(), nullptr) << "it has timetables";
    }
    // The Actions menu is present while timetables are displayed and is removed again by
    // ClearDisplay (see below).
    EXPECT_EQ(MenuTitles(shown.shell()), (std::vector<std::string>{"&File", "&Actions", "&Help"}));
}

TEST(TimetableViewer, ArrowsStepThroughTheTimetablesAndWrapAroundBothWays) {
    const ShownCourseLoad shown(eight_timetables);
    auto& load = shown.load();
    const ConfigurationViewPanel& panel = shown.panel(0);
    auto* bar = panel.navigation()->bar();
    // A step names its trace, its direction and the zero-based index expected after the click.
    struct Step {
        const char* name;
        bool next;
        std::uint64_t shown;
    };
    // The steps build on each other from index 0: back wraps to 7, back again gives 6, forth gives
    // 7, forth from the last wraps to 0, and forth gives 1.
    for (const Step& step : {Step{"<-- on the first", false, 7}, Step{"<--", false, 6}, Step{"-->", true, 7},
                             Step{"--> on the last", true, 0}, Step{"-->", true, 1}}) {
        SCOPED_TRACE(step.name);
        Click(step.next ? bar->next_button() : bar->previous_button());
        // current() is signed because -1 marks a configuration without timetables.
        EXPECT_EQ(bar->current(), static_cast<std::int64_t>(step.shown));
        EXPECT_EQ(Position(panel), std::to_string(step.shown + 1) + " of 8");
        ExpectShowing(load, panel, step.shown);
    }
}

TEST(TimetableViewer, WithOneTimetableBothArrowsStayOnIt) {
    const ShownCourseLoad shown(three_configurations);
    const ConfigurationViewPanel& panel = shown.panel(1);
    // With a single timetable, wrapping in either direction lands on index 0 again.
    for (wxButton* arrow : {panel.navigation()->bar()->next_button(), panel.navigation()->bar()->previous_button()}) {
        Click(arrow);
        EXPECT_EQ(Position(panel), "1 of 1");
        ExpectShowing(shown.load(), panel, 0);
    }
}

TEST(TimetableViewer, AlternatingWeeksShowFourInnerPagesOtherConfigurationsTwo) {
    struct Case {
        const char* name;
        // Holds a reference to one of the fixture file name constants, which live for the whole
        // program.
        const std::string& file;
        std::vector<std::string> titles;
    };
    // Alternating weeks split each term into a Week 1 and a Week 2 page (four pages); a weekly
    // configuration has one page per term (two).
    for (const Case& c :
         {Case{"alternating weeks", alternating_weeks,
               {"Fall Term, Week 1", "Fall Term, Week 2", "Spring Term, Week 1", "Spring Term, Week 2"}},
          Case{"weekly", eight_timetables, {"Fall Term", "Spring Term"}}}) {
        SCOPED_TRACE(c.name);
        const ShownCourseLoad shown(c.file);
        const ConfigurationViewPanel& panel = shown.panel(0);
        EXPECT_EQ(PageTitles(*panel.timetable_view()->notebook()), c.titles);
        EXPECT_EQ(panel.timetable_view()->notebook()->GetSelection(), 0);
        ExpectShowing(shown.load(), panel, 0);
        // Every inner page gets the same fixed virtual size and the colours of the view's single
        // drawer.
        for (const auto* page : panel.timetable_view()->pages()) {
            EXPECT_EQ(page->GetVirtualSize(), wxSize(540, 980));
            EXPECT_EQ(page->colours(), panel.timetable_view()->drawer().colours());
        }
    }
}

TEST(TimetableViewer, ConfigurationWithoutTimetablesExplainsItsConflicts) {
    const ShownCourseLoad shown(no_timetable);
    auto& load = shown.load();
    const ConfigurationViewPanel& panel = shown.panel(0);
    auto* bar = panel.navigation()->bar();
    for (wxButton* arrow : {bar->next_button(), bar->previous_button()}) {
        Click(arrow);
        // With no timetables the arrows change nothing: the index stays -1 and the position label
        // stays empty.
        EXPECT_EQ(bar->current(), -1);
        EXPECT_EQ(Position(panel), "");
    }
    // The inner notebook still shows the two term tabs, each labelled as having no timetable.
    EXPECT_EQ(PageTitles(*panel.timetable_view()->notebook()),
              (std::vector<std::string>{"(no timetable)", "(no timetable)"}));
    // A null page is what makes the inner page draw its no-timetable message instead of a
    // timetable.
    for (const auto* page : panel.timetable_view()->pages())
        EXPECT_EQ(page->page(), nullptr) << "draws the no-timetable message";

    wxButton* conflicts = panel.navigation()->conflicts_button();
    ASSERT_NE(conflicts, nullptr);
    EXPECT_EQ(conflicts->GetLabel(), "&View Conflicts...");
    // The fixture has three conflicting pairs. The expected text is the header line followed by
    // one "A and B" line per pair, in the order the load returns them, each ending in a newline.
    const auto pairs = load.GetConflicts(0);
    ASSERT_EQ(pairs.size(), 3u);
    std::string text = "The following pairs of meeting sections conflict:\n";
    for (const auto& [first, second] : pairs)
        text += first + " and " + second + "\n";
    // The click must show exactly this message box, titled Conflicts with an information icon; the
    // box is answered with OK.
    wxTEST_DIALOG(Click(conflicts), MessageBox(text, "Conflicts", wxID_OK, [](wxMessageDialog& box) {
                      EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_INFORMATION);
                  }));
}

TEST(TimetableViewer, CompletedSortShowsTheFirstTimetableCancelledSortStaysPut) {
    const ShownCourseLoad shown(eight_timetables);
    auto& load = shown.load();
    const ConfigurationViewPanel& panel = shown.panel(0);
    auto* bar = panel.navigation()->bar();
    // Two forth clicks move the view from index 0 to index 2 before any sort.
    Click(bar->next_button());
    Click(bar->next_button());
    ASSERT_EQ(Position(panel), "3 of 8");
    {
        ModalScript<SortTimetablesDialog> cancel([](SortTimetablesDialog& dialog) {
            Click(dialog.cancel_button());
        });
        Click(panel.navigation()->sort_button());
        EXPECT_EQ(cancel.runs(), 1);
    }
    // A cancelled sort keeps both the position and the timetable on show.
    EXPECT_EQ(Position(panel), "3 of 8");
    ExpectShowing(load, panel, 2);
    {
        ModalScript<SortTimetablesDialog> sort([](SortTimetablesDialog& dialog) { SortBy(dialog, "More days off"); });
        Click(panel.navigation()->sort_button());
        EXPECT_EQ(sort.runs(), 1);
    }
    // The load records the chosen criteria as numbers per configuration; after the sort the view
    // returns to the first timetable.
    EXPECT_EQ(load.GetSortCriteria(0), std::vector<unsigned>{0});
    EXPECT_EQ(Position(panel), "1 of 8");
    ExpectShowing(load, panel, 0);
}

TEST(TimetableViewer, ActionsMenuSortsTheConfigurationInFront) {
    const ShownCourseLoad shown(three_configurations);
    auto& load = shown.load();
    const auto& viewer = shown.shell().GetTimetableViewer();
    wxMenuItem* item = shown.shell().GetMenuBar()->FindItem(TimetableViewer::ID_ACTIONS_SORT);
    ASSERT_NE(item, nullptr);
    // The tab part of the label binds F4 as the menu item's accelerator.
    EXPECT_EQ(item->GetItemLabel(), "&Sort timetables...\tF4");
    EXPECT_EQ(item->GetHelp(), "Sort generated timetables by various criteria for the current configuration");

    // The menu sort acts on whichever configuration tab is selected, here the third, so only
    // configuration 2 gets criteria.
    viewer.GetNotebook()->SetSelection(2);
    ModalScript<SortTimetablesDialog> sort([](SortTimetablesDialog& dialog) { SortBy(dialog, "Less morning classes"); });
    SelectMenuItem(&shown.shell(), TimetableViewer::ID_ACTIONS_SORT);
    EXPECT_EQ(sort.runs(), 1);
    EXPECT_TRUE(load.GetSortCriteria(0).empty());
    EXPECT_TRUE(load.GetSortCriteria(1).empty());
    EXPECT_EQ(load.GetSortCriteria(2), std::vector<unsigned>{2});
}

TEST(TimetableViewer, DisplayClearAndDisplayAgainLeaveOneActionsMenuBeforeHelp) {
    const ShownCourseLoad shown(three_configurations);
    auto& load = shown.load();
    GUIShell& shell = shown.shell();
    auto& viewer = shell.GetTimetableViewer();

    // Clearing removes the notebook from the main panel and removes the Actions menu along with
    // its sort item.
    viewer.ClearDisplay();
    EXPECT_FALSE(viewer.IsDisplayed());
    EXPECT_EQ(viewer.GetNotebook(), nullptr);
    EXPECT_EQ(FindWindow<wxNotebook>(shell.GetMainPanel()), nullptr);
    EXPECT_EQ(MenuTitles(shell), (std::vector<std::string>{"&File", "&Help"}));
    EXPECT_EQ(shell.GetMenuBar()->FindItem(TimetableViewer::ID_ACTIONS_SORT), nullptr);

    // Displaying again rebuilds all three pages and puts Actions back between File and Help, not
    // at the end.
    viewer.DisplayTimetables(load);
    EXPECT_TRUE(viewer.IsDisplayed());
    EXPECT_EQ(viewer.GetNotebook()->GetPageCount(), 3u);
    EXPECT_EQ(MenuTitles(shell), (std::vector<std::string>{"&File", "&Actions", "&Help"}));

    // Displaying twice and clearing nothing only report the inconsistency.
    wxTEST_DIALOG(viewer.DisplayTimetables(load), MessageBox(guard_message, "Message"));
    // After the box, the page count and the menus are unchanged, so the repeated display added no
    // pages and no second Actions menu.
    EXPECT_EQ(viewer.GetNotebook()->GetPageCount(), 3u);
    EXPECT_EQ(MenuTitles(shell), (std::vector<std::string>{"&File", "&Actions", "&Help"}));
    viewer.ClearDisplay();
    // The second clear only shows the box; the menus stay as the first clear left them.
    wxTEST_DIALOG(viewer.ClearDisplay(), MessageBox(guard_message, "Message"));
    EXPECT_EQ(MenuTitles(shell), (std::vector<std::string>{"&File", "&Help"}));
}

TEST(TimetableViewer, ChangeCoursesClickedOnAPageTakesTheLoadBackToTheWizard) {
    const ShownCourseLoad shown(three_configurations);
    GUIShell& shell = shown.shell();
    wxButton* change = shown.panel(1).navigation()->change_courses_button();
    // Raising the window and yielding puts it on top and lets it be drawn before the mouse works
    // in screen coordinates.
    shell.Raise();
    YieldFor(std::chrono::milliseconds(100));
    // A real click: the page and its button go while the click is handled.
    bool wizard_ran = false;
    // The simulated click lands in the middle of the button. The wizard it opens is cancelled by
    // CancelWizard, and YieldUntil waits until the shell has dropped its course load.
    wxTEST_DIALOG(
        {
            wxUIActionSimulator mouse;
            mouse.MouseMove(change->GetScreenRect().GetPosition() + change->GetSize() / 2);
            YieldFor(std::chrono::milliseconds(50));
            mouse.MouseClick();
            wizard_ran = YieldUntil([&] { return shell.GetCourseLoad() == nullptr; });
        },
        CancelWizard());
    // Cancelling the wizard leaves no load: the viewer, its notebook and the Actions menu are all
    // gone.
    EXPECT_TRUE(wizard_ran);
    EXPECT_FALSE(shell.GetTimetableViewer().IsDisplayed());
    EXPECT_EQ(FindWindow<wxNotebook>(shell.GetMainPanel()), nullptr);
    EXPECT_EQ(MenuTitles(shell), (std::vector<std::string>{"&File", "&Help"}));
}
