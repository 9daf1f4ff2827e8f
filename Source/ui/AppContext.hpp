#pragma once
// What the application owns for the whole run: the timetable manager and the
// main window (neither owned here: the manager lives until process exit, the
// window belongs to wxWidgets). Its constructor does the whole start-up.

#include <string>
#include <vector>

class GUIShell;

namespace kestrix::detail {
class TimetableManager;
}

class AppContext {
public:
    /// Creates the manager on the working directory (its errors propagate),
    /// then starts up as below.
    AppContext(int argc, char** argv);

    /// The start-up on an existing manager. argv[0] is the program; one more
    /// argument is a course load file to open, two or more are a usage error
    /// ("Usage: Kestrix [course load file]", no window). When the named file
    /// cannot be opened the window is destroyed again.
    AppContext(kestrix::detail::TimetableManager& manager, int argc, char** argv);

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    kestrix::detail::TimetableManager* manager() const { return manager_; }
    /// Null when start-up failed.
    GUIShell* main_window() const { return main_window_; }

private:
    kestrix::detail::TimetableManager* manager_;
    GUIShell* main_window_ = nullptr;
};
