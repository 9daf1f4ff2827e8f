/*
 * Implements the harness helpers that tests call: a bounded wait that keeps the event loop
 * running, commands sent as a click or a menu choice sends them, a depth-first window search, the
 * modal expectations for message boxes and file dialogs, and the lifetime of the real main window.
 * YieldUntil underlies YieldFor, ShellSession::WaitForInit and the session's destructor. The
 * session only compares its window pointer against the top-level window list, so it can tell a
 * closed window from a live one without touching freed memory.
 */
#include "gui_harness.hpp"

#include "text_conversion.hpp"

#include "kestrix/course_load.hpp"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace kestrix::gui_test {

namespace {

// Converts through UTF-8, so non-ASCII labels and messages compare equal to UTF-8 std::string
// literals in the tests.
std::string ToStd(const wxString& text) { return std::string(text.utf8_str()); }

// Sends a course load read from a file to generated timetables of all its
// stored configurations.
void DriveToGenerated(kestrix::detail::CourseLoad& load) {
    // Every stored index is selected: a load with 2 configurations selects {0, 1}.
    std::vector<unsigned> selected;
    for (unsigned i = 0; i < load.GetConfigurationCount(); ++i)
        selected.push_back(i);
    load.SelectConfigurations(selected);
    load.GenerateTimetables({[](int) {}, 1000}, {});
}

} // namespace

bool YieldUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // After the deadline the condition is asked once more, so a condition that became true during
    // the last sleep still counts as met.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        // wxYield handles window events, ProcessPendingEvents runs events queued on the
        // application (CallAfter), and the short sleep keeps the loop from spinning a core.
        wxYield();
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void YieldFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    // The timeout is twice the duration so YieldUntil never gives up before the deadline: 100 ms
    // waits until +100 ms under a 200 ms limit.
    YieldUntil([&] { return std::chrono::steady_clock::now() > deadline; }, duration * 2);
}

void Click(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    // Handlers that call GetEventObject see the clicked control, as with a real click.
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

bool SelectMenuItem(wxFrame* frame, int id) {
    wxMenuBar* bar = frame->GetMenuBar();
    wxMenu* menu = nullptr;
    // FindItem also reports through menu the menu that holds the item.
    wxMenuItem* item = bar->FindItem(id, &menu);
    if (item == nullptr) {
        ADD_FAILURE() << "no menu item " << id;
        return false;
    }
    // IsEnabledTop takes a position, so the holding menu's index is looked up; an item inside a
    // submenu finds no top-level position, stays at -1 and is reported as disabled.
    int position = -1;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == menu)
            position = static_cast<int>(i);
    if (position < 0 || !bar->IsEnabledTop(position) || !item->IsEnabled()) {
        ADD_FAILURE() << "menu item " << ToStd(item->GetItemLabelText()) << " cannot be chosen: it is disabled";
        return false;
    }
    menu->SendEvent(id);
    return true;
}

wxWindow* FindWindowImpl(wxWindow* root, const std::function<bool(wxWindow*)>& matches) {
    if (root == nullptr)
        return nullptr;
    if (matches(root))
        return root;
    for (wxWindow* child : root->GetChildren())
        if (wxWindow* found = FindWindowImpl(child, matches))
            return found;
    return nullptr;
}

MessageBox::MessageBox(std::string message, std::string caption, int answer,
                       std::function<void(wxMessageDialog&)> check)
    : message_(std::move(message)), caption_(std::move(caption)), answer_(answer), check_(std::move(check)) {
    // Names this expectation in the failure reports of wx testing.
    m_description = "message box \"" + wxString::FromUTF8(message_) + "\"";
}

MessageBox MessageBox::StartingWith(std::string text, std::string caption, int answer) {
    MessageBox expectation(std::move(text), std::move(caption), answer);
    // Only the first message_.size() characters are compared; a shorter message is compared whole
    // and fails.
    expectation.prefix_only_ = true;
    return expectation;
}

int MessageBox::OnInvoked(wxMessageDialog* dialog) const {
    if (prefix_only_)
        EXPECT_EQ(ToStd(dialog->GetMessage()).substr(0, message_.size()), message_);
    else
        EXPECT_EQ(ToStd(dialog->GetMessage()), message_);
    EXPECT_EQ(ToStd(dialog->GetCaption()), caption_);
    // The check sees the dialog after the text checks and before the answer is returned.
    if (check_)
        check_(*dialog);
    return answer_;
}

int FileChosen::OnInvoked(FileDialog* dialog) const {
    dialog->Answer(wxString::FromUTF8(path_.string()));
    return wxID_OK;
}

void DisplayOpenedCourseLoad(GUIShell& shell) {
    ASSERT_NE(shell.GetCourseLoad(), nullptr);
    // A failed ASSERT returns from this function, so nothing is driven without an open load;
    // timetables are generated before the display asks for them.
    DriveToGenerated(*shell.GetCourseLoad());
    shell.DisplayCourseLoad();
}

ShellSession::ShellSession(const std::string& course_load_path, bool wait_for_init)
    : shell_(new GUIShell(&manager(), course_load_path)) {
    if (wait_for_init)
        WaitForInit();
}

void ShellSession::WaitForInit() {
    // Also stops waiting when the window was destroyed during start-up, instead of running to the
    // timeout.
    EXPECT_TRUE(YieldUntil([this] { return destroyed() || !shell_->IsInitPending(); }));
}

bool ShellSession::destroyed() const {
    // A window still listed but queued for deletion counts as destroyed, as does one no longer
    // listed.
    for (wxWindow* window : wxTopLevelWindows)
        if (window == shell_)
            return wxPendingDelete.Member(shell_);
    return true;
}

ShellSession::~ShellSession() {
    // Destroy only queues deletion; the wait below lets it happen so the next test starts without
    // this window.
    if (!destroyed())
        shell_->Destroy();
    YieldUntil([this] {
        for (wxWindow* window : wxTopLevelWindows)
            if (window == shell_)
                return false;
        return true;
    });
}

std::string TitleOf(const wxFrame& frame) { return ToStd(frame.GetTitle()); }

bool MenusEnabled(const GUIShell& shell) {
    const wxMenuBar* bar = shell.GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (!bar->IsEnabledTop(i))
            return false;
    // A menu bar with no menus does not count as enabled.
    return bar->GetMenuCount() > 0 && shell.GetMainPanel()->IsEnabled();
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file leaves the stream failed and the range empty, which gives "".
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace kestrix::gui_test
