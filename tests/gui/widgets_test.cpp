/*
 * Tests the small wx widgets on real windows: the labelled list box, the size-capped list box, the
 * two-button and back/forth panels, the two-button dialog and the activity configuration panel.
 * Most tests put one widget on the panel of the fixture's shown frame, lay it out and read back
 * labels, ids, positions and sizes. The dialog tests build their own top-level dialog without the
 * fixture.
 */
#include "gui_harness.hpp"

#include "ActivityConfigurationPanel.hpp"
#include "vorel/wx/BackForthButtonPanel.hpp"
#include "vorel/wx/ListBoxWithLabel.hpp"
#include "vorel/wx/MaxSizeRespecting.hpp"
#include "vorel/wx/TwoButtonDialog.hpp"
#include "vorel/wx/TwoButtonPanel.hpp"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <memory>

namespace vm = vorel::mediator;
using namespace kestrix::gui_test;

namespace {

// A shown frame holding the widget under test; destroyed with the fixture.
class WidgetTest : public testing::Test {
protected:
    void SetUp() override {
        // The frame is a top-level window, so TearDown ends it with Destroy rather than delete,
        // and its children go with it.
        frame = new wxFrame(nullptr, wxID_ANY, "widgets", wxPoint(10, 10), wxSize(600, 400));
        panel = new wxPanel(frame);
        frame->Show();
    }
    void TearDown() override { frame->Destroy(); }

    // Stretches window over the panel with a vertical sizer, sizes the panel to the frame's client
    // area and lays it out, then yields 50 ms before any geometry is read.
    void Place(wxWindow* window) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window, 1, wxEXPAND);
        // SetSizer replaces any earlier sizer, so Place is meant for one widget per test.
        panel->SetSizer(sizer);
        panel->SetSize(frame->GetClientSize());
        panel->Layout();
        YieldFor(std::chrono::milliseconds(50));
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

std::vector<std::string> Items(const wxListBox& list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.push_back(std::string(list.GetString(i).utf8_str()));
    return items;
}

} // namespace

TEST_F(WidgetTest, ListBoxWithLabelKeepsSortedOrInsertionOrderByStyle) {
    struct Case {
        const char* name;
        long style;
        std::vector<std::string> expected;
    };
    // The same three codes are appended out of order: wxLB_SORT sorts them, while wxLB_HSCROLL
    // carries no sorting and keeps the order they were appended in.
    for (const Case& c : {Case{"sorted", wxLB_SORT, {"ANT100H1", "BIO120H1", "CHM247H1"}},
                          Case{"insertion", wxLB_HSCROLL, {"CHM247H1", "ANT100H1", "BIO120H1"}}}) {
        SCOPED_TRACE(c.name);
        auto* widget = new vm::ListBoxWithLabel(panel, "Courses", c.style);
        for (const char* item : {"CHM247H1", "ANT100H1", "BIO120H1"})
            widget->list_box->Append(item);
        EXPECT_EQ(Items(*widget->list_box), c.expected);
        EXPECT_EQ(widget->caption->GetLabel(), "Courses");
        // The caption sits above the list.
        EXPECT_LT(widget->caption->GetPosition().y, widget->list_box->GetPosition().y);
        // Destroyed inside the loop so the second case starts on an empty panel.
        widget->Destroy();
    }
}

TEST_F(WidgetTest, MaxSizeRespectingListBoxNeverAsksForMoreThanItsMaximum) {
    // 120 'W' characters, so the plain list box's best width exceeds the 300-pixel cap; the ASSERT
    // below stops the test if it does not.
    const wxString long_item(wxString('W', 120));
    auto* plain = new wxListBox(panel, wxID_ANY);
    plain->Append(long_item);
    auto* capped = new vm::MaxSizeRespecting<wxListBox>(panel, wxID_ANY);
    capped->Append(long_item);
    ASSERT_GT(plain->GetBestSize().x, 300) << "the item must be wider than the cap to show anything";

    // Without a maximum it asks for what the plain list box asks for.
    EXPECT_EQ(capped->GetBestSize(), plain->GetBestSize());
    capped->SetMinSize(wxSize(300, 300));
    capped->SetMaxSize(wxSize(300, 300));
    // The best size is cached, so it must be invalidated for the new minimum and maximum to count.
    capped->InvalidateBestSize();
    EXPECT_EQ(capped->GetBestSize().x, 300);
    EXPECT_LE(capped->GetBestSize().y, 300);

    // In a sizer it gets no wider than its maximum.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 0 keeps each box at its best width, so the capped box's 300 pixels come from its
    // own best size and not from stretching.
    sizer->Add(capped, 0);
    sizer->Add(plain, 0);
    panel->SetSizer(sizer);
    panel->Layout();
    EXPECT_EQ(capped->GetSize().x, 300);
}

TEST_F(WidgetTest, TwoButtonPanelSharesTheRowTwoOneTwoBetweenEqualMargins) {
    auto* buttons = new vm::TwoButtonPanel(panel, 7001, 7002, "&Visit Website", "&Not Now");
    Place(buttons);
    const wxRect first = buttons->first_button->GetRect();
    const wxRect second = buttons->second_button->GetRect();
    const int width = buttons->GetClientSize().x;
    EXPECT_EQ(buttons->first_button->GetLabel(), "&Visit Website");
    EXPECT_EQ(buttons->second_button->GetId(), 7002);
    // Weights 2 : 2 : 1 : 2 : 2 over the panel's 600-pixel row.
    EXPECT_NEAR(first.width, second.width, 1);
    // The left margin is 2/9 of the width and the gap 1/9: 600*2/9 = 133 and 600/9 = 66, with
    // tolerances for integer rounding.
    EXPECT_NEAR(first.x, width * 2 / 9, 2);
    EXPECT_NEAR(second.x - first.GetRight(), width / 9, 3);
    // The right margin must equal the left one.
    EXPECT_NEAR(width - second.GetRight(), first.x, 3);
}

TEST_F(WidgetTest, BackForthButtonPanelPutsForthAboveBack) {
    auto* arrows = new vm::BackForthButtonPanel(panel, 7101, 7102);
    Place(arrows);
    EXPECT_EQ(arrows->forth_button->GetLabel(), "-->");
    EXPECT_EQ(arrows->back_button->GetLabel(), "<--");
    EXPECT_EQ(arrows->forth_button->GetId(), 7101);
    EXPECT_EQ(arrows->back_button->GetId(), 7102);
    // The Forth button's bottom edge lies above the Back button's top, so Forth is the upper
    // button.
    EXPECT_LT(arrows->forth_button->GetRect().GetBottom(), arrows->back_button->GetPosition().y);
}

TEST(TwoButtonDialog, DerivedDialogDecidesTheResultThroughTheIdsItBinds) {
    // As the version dialogs use it: the derived class binds the two ids.
    class Question : public vm::TwoButtonDialog {
    public:
        Question() : TwoButtonDialog("Newer Version Available", "A question?", 7201, 7202, "&Yes", "&No") {
            Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, 7201);
            Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, 7202);
        }
    };
    // Button 0 must end the modal loop with wxID_OK and button 1 with wxID_CANCEL, through the ids
    // Question binds.
    for (const auto& [button, expected] : {std::pair{0, wxID_OK}, std::pair{1, wxID_CANCEL}}) {
        Question dialog;
        EXPECT_EQ(dialog.GetTitle(), "Newer Version Available");
        EXPECT_EQ(dialog.message->GetLabel(), "A question?");
        EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
        wxButton* pressed = button == 0 ? dialog.buttons->first_button : dialog.buttons->second_button;
        // The click is queued with CallAfter so that it runs inside ShowModal's event loop, after
        // the dialog is up.
        dialog.CallAfter([pressed] { Click(pressed); });
        RealModalDialogs real;
        EXPECT_EQ(dialog.ShowModal(), expected);
    }
}

TEST(TwoButtonDialog, ButtonsDoNothingUnlessTheOwnerBindsThem) {
    vm::TwoButtonDialog dialog("Title", "Message", 7301, 7302, "&First", "&Second");
    dialog.Show();
    Click(dialog.buttons->first_button);
    // The 20 ms yield lets the click's event be handled; with nothing bound to the button, the
    // dialog must still be shown.
    YieldFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(dialog.IsShown());
    dialog.Hide();
}

TEST_F(WidgetTest, ActivityConfigurationPanelListsTheCoursesUnderItsTitle) {
    const kestrix::detail::configuration_description configuration{
        {{"MAT137Y1", kestrix::detail::session_type::full_year}, {"CHM247H1", kestrix::detail::session_type::fall}},
        false};
    auto* box = new ActivityConfigurationPanel(panel, configuration, "Current Configuration");
    Place(box);
    wxStaticBox* static_box = box->sizer()->GetStaticBox();
    EXPECT_EQ(static_box->GetLabel(), "Current Configuration");
    EXPECT_EQ(static_box->GetForegroundColour(), wxColour("BLUE"));
    ASSERT_EQ(box->entries().size(), 2u);
    // Each entry is the course key followed by a session letter, Y for full_year and F for fall,
    // listed in the order given.
    EXPECT_EQ(box->entries()[0]->GetLabel(), "MAT137Y1Y");
    EXPECT_EQ(box->entries()[1]->GetLabel(), "CHM247H1F");
    EXPECT_LT(box->entries()[0]->GetPosition().y, box->entries()[1]->GetPosition().y);
}

TEST_F(WidgetTest, ActivityConfigurationPanelIsNeverNarrowerThanItsTitle) {
    const kestrix::detail::configuration_description one_course{
        {{"ECO101H1", kestrix::detail::session_type::spring}}, false};
    const std::string title = "A configuration title far wider than its one course";
    auto* box = new ActivityConfigurationPanel(panel, one_course, title);
    int title_width = 0;
    int height = 0;
    const wxFont font = box->sizer()->GetStaticBox()->GetFont();
    panel->GetTextExtent(title, &title_width, &height, nullptr, nullptr, &font);
    // The title's width in the static box's font plus 20 pixels is the least the panel may ask
    // for; the second check makes sure the title, not the single entry, is the wider.
    EXPECT_GE(box->GetBestSize().x, title_width + 20);
    EXPECT_GT(title_width, box->entries()[0]->GetBestSize().x);
}
