// The sort dialog on a displayed course load: the criteria lists, sorting,
// interrupting and the ways out.
#include "course_load_files.hpp"
#include "modal_script.hpp"

#include "SortTimetablesDialog.hpp"

#include "kestrix/course_load.hpp"
#include "vorel/wx/BackForthButtonPanel.hpp"
#include "vorel/wx/ListBoxWithLabel.hpp"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listbox.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace kestrix::gui_test;
using State = SortTimetablesDialog::State;

namespace {

// The exact text the interrupt confirmation shows; wxTEST_DIALOG compares the message box against
// it.
const std::string interrupt_question = "Are you sure you want to interrupt the sorting process? The order in which "
                                       "timetables are displayed will be undefined.";

// Converts each entry through UTF-8 so the lists compare as std::string vectors.
std::vector<std::string> Items(const wxListBox& list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.push_back(std::string(list.GetString(i).utf8_str()));
    return items;
}

// Both helpers reach the list boxes through the dialog's criteria panel.
wxListBox& Available(const SortTimetablesDialog& dialog) { return *dialog.criteria()->available()->list_box; }
wxListBox& Selected(const SortTimetablesDialog& dialog) { return *dialog.criteria()->selected()->list_box; }

// Selects the criteria in the available list and clicks "-->".
void Choose(SortTimetablesDialog& dialog, const std::vector<std::string>& names) {
    // true adds each name to the selection rather than replacing it; a name not in the list fails
    // the assertion and names the criterion.
    for (const auto& name : names)
        ASSERT_TRUE(Available(dialog).SetStringSelection(wxString::FromUTF8(name), true)) << name;
    // All selected criteria move in one click.
    Click(dialog.criteria()->back_forth()->forth_button);
}

// The sort dialog of the first configuration of a shown course load.
std::unique_ptr<SortTimetablesDialog> MakeDialog(const ShownCourseLoad& shown) {
    // A dialog for configuration 0, given the description the load produces for it.
    return std::make_unique<SortTimetablesDialog>(shown.load(), 0, shown.load().DescribeSelectedConfiguration(0));
}

} // namespace

TEST(SortDialog, CriteriaAppliedBeforeAreListedInOrderAndNoLongerAvailable) {
    const ShownCourseLoad shown(eight_timetables);
    // Sorts configuration 0 by criteria 2 then 0, with a progress callback that ignores its values
    // and a total of 1000.
    shown.load().SortTimetables(0, {2, 0}, {[](int) {}, 1000});
    const auto dialog = MakeDialog(shown);
    EXPECT_EQ(dialog->GetTitle(), "Sort Timetables");
    // The earlier order is kept: criterion 2 is Less morning classes and 0 is More days off.
    EXPECT_EQ(Items(Selected(*dialog)), (std::vector<std::string>{"Less morning classes", "More days off"}));
    EXPECT_EQ(dialog->criteria()->SelectedCriteria(), (std::vector<unsigned>{2, 0}));
    // The rest, in alphabetical order; week balance only with alternating
    // weeks.
    EXPECT_EQ(Items(Available(*dialog)),
              (std::vector<std::string>{"Less evening classes", "Less long breaks between classes",
                                        "Less long stretches of class without break",
                                        "More balance between days of the week"}));
}

TEST(SortDialog, AlternatingWeeksOfferTheBalanceBetweenWeeks) {
    const ShownCourseLoad shown(alternating_weeks);
    const auto dialog = MakeDialog(shown);
    // A load never sorted starts with no selected criteria.
    EXPECT_TRUE(Items(Selected(*dialog)).empty());
    EXPECT_EQ(Items(Available(*dialog)),
              (std::vector<std::string>{"Less evening classes", "Less long breaks between classes",
                                        "Less long stretches of class without break", "Less morning classes",
                                        "More balance between days of the week",
                                        "More balance between week 1 and week 2", "More days off"}));
}

TEST(SortDialog, CriteriaMovedTogetherArriveInReverseAndGoBackSorted) {
    const ShownCourseLoad shown(eight_timetables);
    const auto dialog = MakeDialog(shown);
    // The available list is alphabetical, yet More days off arrives first: criteria moved together
    // land in reverse order, as indices 0 and 1.
    Choose(*dialog, {"More days off", "Less evening classes"});
    EXPECT_EQ(Items(Selected(*dialog)), (std::vector<std::string>{"More days off", "Less evening classes"}));
    EXPECT_EQ(dialog->criteria()->SelectedCriteria(), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(Available(*dialog).FindString("More days off"), wxNOT_FOUND);

    // Selects the second entry, Less evening classes, and sends it back.
    Selected(*dialog).SetSelection(1);
    Click(dialog->criteria()->back_forth()->back_button);
    EXPECT_EQ(Items(Selected(*dialog)), std::vector<std::string>{"More days off"});
    // The returned criterion lands at the top of the alphabetical available list, not at its end.
    EXPECT_EQ(Available(*dialog).GetString(0), "Less evening classes") << "the available list sorts itself";
}

TEST(SortDialog, MoveUpAndDownShiftTheSelectionExceptAtTheEnds) {
    const ShownCourseLoad shown(eight_timetables);
    struct Case {
        const char* name;
        int selected;
        bool up;
        std::vector<unsigned> order;
        int selected_after;
    };
    // Chosen together, the three arrive in reverse alphabetical order: More
    // days off (0), Less morning classes (2), Less evening classes (1).
    for (const Case& c : {Case{"up on the first", 0, true, {0, 2, 1}, 0},
                          Case{"down on the last", 2, false, {0, 2, 1}, 2},
                          Case{"up on the second", 1, true, {2, 0, 1}, 0},
                          Case{"down on the second", 1, false, {0, 1, 2}, 2},
                          Case{"up without a selection", wxNOT_FOUND, true, {0, 2, 1}, wxNOT_FOUND},
                          Case{"down without a selection", wxNOT_FOUND, false, {0, 2, 1}, wxNOT_FOUND}}) {
        SCOPED_TRACE(c.name);
        const auto dialog = MakeDialog(shown);
        Choose(*dialog, {"More days off", "Less evening classes", "Less morning classes"});
        // Precondition for every case: the three criteria sit in the order 0, 2, 1.
        ASSERT_EQ(dialog->criteria()->SelectedCriteria(), (std::vector<unsigned>{0, 2, 1}));
        // The wxNOT_FOUND cases leave the list with no selection.
        if (c.selected != wxNOT_FOUND)
            Selected(*dialog).SetSelection(c.selected);
        const auto* buttons = dialog->criteria()->up_down();
        Click(c.up ? buttons->up_button() : buttons->down_button());
        // For example, up on the second entry swaps positions 0 and 1, turning {0, 2, 1} into {2,
        // 0, 1}, and the selection follows to 0; at the ends the order stays.
        EXPECT_EQ(dialog->criteria()->SelectedCriteria(), c.order);
        EXPECT_EQ(Selected(*dialog).GetSelection(), c.selected_after);
    }
}

TEST(SortDialog, SortWithoutCriteriaAsksForOne) {
    const ShownCourseLoad shown(eight_timetables);
    const auto dialog = MakeDialog(shown);
    // The message box is answered with OK, and its style must carry the information icon.
    wxTEST_DIALOG(Click(dialog->sort_button()),
                  MessageBox("You must select at least one criterion.", "Error", wxID_OK, [](wxMessageDialog& box) {
                      EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_INFORMATION);
                  }));
    // Without criteria the dialog stays idle, can still sort, and saves nothing to the load.
    EXPECT_EQ(dialog->state(), State::idle);
    EXPECT_TRUE(dialog->sort_button()->IsEnabled());
    EXPECT_EQ(dialog->cancel_button()->GetLabel(), "&Cancel");
    EXPECT_TRUE(shown.load().GetSortCriteria(0).empty());
}

TEST(SortDialog, CompletedSortIsLeftOnlyAsDoneAndUnsortedAsCancelled) {
    struct Case {
        const char* name;
        bool sort;
        bool close_window; ///< the window manager's close instead of the button
        int result;
    };
    for (const Case& c : {Case{"Done", true, false, wxID_OK}, Case{"closed after a sort", true, true, wxID_OK},
                          Case{"Cancel", false, false, wxID_CANCEL},
                          Case{"closed before a sort", false, true, wxID_CANCEL}}) {
        SCOPED_TRACE(c.name);
        const ShownCourseLoad shown(eight_timetables);
        // ModalScript runs this inside the dialog's own modal loop once ShowModal starts it.
        ModalScript<SortTimetablesDialog> script([&](SortTimetablesDialog& dialog) {
            Choose(dialog, {"Less morning classes"});
            if (c.sort) {
                // The state is checked right after the click, so the whole sort runs within the
                // click.
                Click(dialog.sort_button());
                EXPECT_EQ(dialog.state(), State::done);
                EXPECT_EQ(dialog.cancel_button()->GetLabel(), "Done");
                EXPECT_FALSE(dialog.sort_button()->IsEnabled()) << "no second sort";
                EXPECT_EQ(dialog.gauge()->GetValue(), 1000);
            }
            // Close stands in for the window manager's close; the dialog has no close box, yet
            // Close must still end it.
            if (c.close_window)
                dialog.Close();
            else
                Click(dialog.cancel_button());
        });
        const auto dialog = MakeDialog(shown);
        EXPECT_FALSE(dialog->HasFlag(wxCLOSE_BOX));
        // OK comes back only after a completed sort, whichever way the dialog is left.
        EXPECT_EQ(dialog->ShowModal(), c.result);
        // The criterion is stored in the load only when a sort completed; 2 is Less morning
        // classes.
        EXPECT_EQ(shown.load().GetSortCriteria(0), c.sort ? std::vector<unsigned>{2} : std::vector<unsigned>{});
    }
}

TEST(SortDialog, InterruptStopsTheSortOnlyWhenConfirmedAndSortComesBackAfterTheUnwind) {
    struct Case {
        const char* name;
        int answer;
        State state;
        const char* label;
    };
    // A confirmed interrupt returns the dialog to idle; a declined one lets the sort run on to
    // done.
    for (const Case& c : {Case{"confirmed", wxID_YES, State::idle, "Cancel"},
                          Case{"declined", wxID_NO, State::done, "Done"}}) {
        SCOPED_TRACE(c.name);
        // A new load each time: a sort that has scored every timetable
        // reports no progress the next time.
        const ShownCourseLoad shown(eight_timetables);
        auto& sorted = shown.load();
        bool pressed = false;
        bool sort_enabled_inside = true;
        ModalScript<SortTimetablesDialog> script([&](SortTimetablesDialog& dialog) {
            Choose(dialog, {"More days off"});
            // Delivered inside the sort, at its first progress report.
            dialog.CallAfter([&] {
                EXPECT_EQ(dialog.state(), State::sorting);
                EXPECT_EQ(dialog.cancel_button()->GetLabel(), "Interrupt");
                EXPECT_FALSE(dialog.sort_button()->IsEnabled());
                // The confirmation is answered with the case's answer from inside the running
                // sort.
                wxTEST_DIALOG(Click(dialog.cancel_button()),
                              MessageBox(interrupt_question, "Warning", c.answer, [](wxMessageDialog& box) {
                                  EXPECT_TRUE(box.GetMessageDialogStyle() & wxYES_NO);
                                  EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_WARNING);
                              }));
                pressed = true;
                // The sort is still on the stack: a sort started now would
                // run inside it.
                sort_enabled_inside = dialog.sort_button()->IsEnabled();
                // Close during the sort must leave the dialog open.
                dialog.Close();
                EXPECT_TRUE(dialog.IsModal()) << "a running sort is not closed";
            });
            // The click returns only after the sort has unwound (confirmed) or finished
            // (declined).
            Click(dialog.sort_button());
            EXPECT_TRUE(pressed);
            EXPECT_FALSE(sort_enabled_inside);
            EXPECT_EQ(dialog.state(), c.state);
            EXPECT_EQ(dialog.cancel_button()->GetLabel(), c.label);
            EXPECT_EQ(dialog.sort_button()->IsEnabled(), c.state == State::idle);
            // The gauge is back at 0 after an interrupt and full at 1000 after completion.
            EXPECT_EQ(dialog.gauge()->GetValue(), c.state == State::idle ? 0 : 1000);
            // Ends the dialog through the button, which reads Cancel when idle and Done when done.
            Click(dialog.cancel_button());
        });
        SortTimetablesDialog dialog(sorted, 0, sorted.DescribeSelectedConfiguration(0));
        // The modal result follows the state: wxID_CANCEL when idle, wxID_OK when done.
        EXPECT_EQ(dialog.ShowModal(), c.state == State::idle ? wxID_CANCEL : wxID_OK);
        EXPECT_EQ(sorted.GetSortCriteria(0), c.state == State::idle ? std::vector<unsigned>{}
                                                                    : std::vector<unsigned>{0});
    }
}

TEST(SortDialog, InterruptedSortCanBeStartedAgainAndCompletes) {
    const ShownCourseLoad shown(eight_timetables);
    auto& load = shown.load();
    ModalScript<SortTimetablesDialog> script([&](SortTimetablesDialog& dialog) {
        Choose(dialog, {"Less evening classes"});
        // Queued before the first sort, so that sort is interrupted and confirmed with Yes.
        dialog.CallAfter([&] {
            wxTEST_DIALOG(Click(dialog.cancel_button()), MessageBox(interrupt_question, "Warning", wxID_YES));
        });
        Click(dialog.sort_button());
        ASSERT_EQ(dialog.state(), State::idle);
        // Nothing is queued this time, so the second sort runs to the end.
        Click(dialog.sort_button());
        EXPECT_EQ(dialog.state(), State::done);
        Click(dialog.cancel_button());
    });
    const auto dialog = MakeDialog(shown);
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    // 1 is Less evening classes, the criterion of the completed second sort.
    EXPECT_EQ(load.GetSortCriteria(0), std::vector<unsigned>{1});
    // Every timetable still shows up once.
    std::vector<const kestrix::detail::decoded_timetable*> seen;
    // Collects each timetable's address; after sorting them, unique finding no adjacent duplicates
    // shows no timetable appears twice.
    for (std::uint64_t i = 0; i < load.GetTimetableCount(0); ++i)
        seen.push_back(&load.GetTimetable(0, i));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}
