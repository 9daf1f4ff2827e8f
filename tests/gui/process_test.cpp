// The program kestrix as a process on the test display: which windows it
// shows, and its exit code once they are closed as a window manager closes
// them (WM_DELETE_WINDOW).

#include "gui_harness.hpp"

#include "kestrix/last_update_record.hpp"
#include "support/temp_dir.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kestrix::gui_test;

namespace {

// A kestrix process started in a directory; killed if a test leaves it running.
class Program {
public:
    /// c_locale: the program runs with LC_ALL=C, a locale with no encoding
    /// for non-ASCII text.
    Program(const std::filesystem::path& cwd, const std::vector<std::string>& args, bool c_locale = false) {
        // argv[0] is the program's path, followed by the test's own arguments.
        std::vector<std::string> words{KESTRIX_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        // fork gives 0 in the child and the child's pid in the parent; the destructor acts only on
        // a positive pid.
        pid_ = fork();
        if (pid_ == 0) {
            // The child moves to cwd and optionally sets LC_ALL before exec; any failure exits
            // with 127, which the parent sees as a nonzero exit code.
            if (chdir(cwd.c_str()) != 0 || (c_locale && setenv("LC_ALL", "C", 1) != 0))
                _exit(127);
            // execv takes mutable char pointers ending in a null pointer; the strings belong to
            // the child's copy of words, which lives until exec.
            std::vector<char*> argv;
            for (auto& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv failed; _exit skips the destructors and atexit handlers of the
            // test process the child was copied from.
            _exit(127);
        }
    }
    ~Program() {
        // Only a process not yet reaped is killed; waitpid afterwards collects it so no zombie is
        // left.
        if (pid_ > 0 && !exit_code_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

    /// The exit code once the process ended within timeout; nothing otherwise.
    std::optional<int> WaitForExit(std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Polls with WNOHANG every 20 ms until the child is reaped or the deadline passes; once
        // exit_code_ is set, later calls return it at once.
        while (!exit_code_ && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return exit_code_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
};

// The display, seen as a window manager sees it.
class Display {
public:
    // XOpenDisplay(nullptr) connects to the display named by the DISPLAY environment variable;
    // ok() reports whether that worked.
    Display() : display_(XOpenDisplay(nullptr)) {}
    ~Display() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    /// The titles of the viewable top-level windows of process pid.
    std::vector<std::pair<Window, std::string>> WindowsOf(pid_t pid) {
        std::vector<std::pair<Window, std::string>> found;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // XSync waits until the server has handled every request already sent, so the tree
        // reflects them.
        XSync(display_, False);
        // Only direct children of the root window are examined.
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // A window counts only if it is viewable and its _NET_WM_PID equals pid; Cardinal
            // returns -1 when the property is absent, which never matches a real pid.
            if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable || Cardinal(children[i], "_NET_WM_PID") != pid)
                continue;
            found.emplace_back(children[i], Title(children[i]));
        }
        // XQueryTree allocated the children array; it is freed here once the titles are copied.
        XFree(children);
        return found;
    }

    /// Waits until process pid shows a window titled title.
    std::optional<Window> WaitForWindow(pid_t pid, const std::string& title) {
        // Polls every 20 ms for up to 30 seconds and returns the first window whose title matches
        // exactly.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& [window, shown] : WindowsOf(pid))
                if (shown == title)
                    return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    /// What a window manager sends when the user closes the window.
    void RequestClose(Window window) {
        // A ClientMessage of type WM_PROTOCOLS carrying WM_DELETE_WINDOW in data.l[0] is the ICCCM
        // request to close a window.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask, X delivers the event to the client that created the window;
        // XFlush sends it without waiting for a reply.
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    long Cardinal(Window window, const char* name) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long value = -1;
        // Reads one 32-bit CARDINAL item; Xlib returns format-32 data as longs, hence the read
        // through a long.
        if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr) {
            // Any other shape of property leaves the value at -1.
            if (items == 1 && format == 32)
                value = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return value;
    }

    std::string Title(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string title;
        // Asks for up to 1024 32-bit units of UTF8_STRING; with format 8, items counts bytes, so
        // the title keeps the raw UTF-8 bytes.
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(display_, "UTF8_STRING", False), &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr) {
            title.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
        return title;
    }

    ::Display* display_;
};

// Each test gets its own copy of the fixture data and its own display connection; without a
// display, SetUp fails the test.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        // The program runs inside this copy, so nothing it writes touches the fixtures.
        std::filesystem::copy(fixtures_directory() / "cli" / "data", data.path());
        // Data updated today: the start-up data check has nothing to ask.
        kestrix::detail::write_last_update_date(data.path(), kestrix::detail::calendar_date::local_today());
    }

    kestrix::test::temp_dir data;
    Display display;
};

} // namespace

TEST_F(ProgramTest, NormalCloseOfTheMainWindowExitsWithZero) {
    // With no arguments, the main window is titled just Kestrix.
    Program program(data.path(), {});
    const auto window = display.WaitForWindow(program.pid(), "Kestrix");
    ASSERT_TRUE(window);
    display.RequestClose(*window);
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(30)), 0);
}

TEST_F(ProgramTest, FailedStartUpShowsItsErrorAloneAndExitsNonZero) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string box_title;
    };
    // Each case pairs arguments that make start-up fail with the title of the error box that
    // reports it.
    for (const Case& c : {Case{"two arguments", {"a.cld", "b.cld"}, "Error"},
                          Case{"missing file", {"missing.cld"}, "Unable to open course load"}}) {
        SCOPED_TRACE(c.name);
        Program program(data.path(), c.args);
        const auto box = display.WaitForWindow(program.pid(), c.box_title);
        ASSERT_TRUE(box);
        // While the error box is up, no window of the process may carry the main window's title.
        for (const auto& [window, title] : display.WindowsOf(program.pid()))
            EXPECT_NE(title, "Kestrix") << "no main window is left on screen";
        display.RequestClose(*box);
        const auto code = program.WaitForExit(std::chrono::seconds(30));
        ASSERT_TRUE(code);
        EXPECT_NE(*code, 0);
    }
}

TEST_F(ProgramTest, UnreadableDataDirectoryIsReportedAndExitsNonZero) {
    // Without sessions.txt the data directory cannot be read, and start-up reports an Error box.
    std::filesystem::remove(data / "sessions.txt");
    Program program(data.path(), {});
    const auto box = display.WaitForWindow(program.pid(), "Error");
    ASSERT_TRUE(box);
    display.RequestClose(*box);
    const auto code = program.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(code);
    EXPECT_NE(*code, 0);
}

TEST_F(ProgramTest, NonAsciiCourseLoadPathOnTheCommandLineOpensInTheCLocale) {
    // Non-ASCII characters that LC_ALL=C gives no encoding for; the title must still show the
    // name's bytes unchanged.
    const std::string name = "Stundenpläne ö.cld";
    kestrix::test::temp_dir files;
    // A minimal course load naming one course.
    files.write(name, "CLD3\ncourses_artsci.txt\tCHM247H1FS\n");
    // true runs the program with LC_ALL=C.
    Program program(data.path(), {(files / name).string()}, true);
    EXPECT_TRUE(display.WaitForWindow(program.pid(), "Kestrix [" + name + "]"));
}
