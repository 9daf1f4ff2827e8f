/*
 * Creates the main window from the command line. No argument opens an empty GUIShell, and one
 * argument opens that course load file. More than one argument shows a usage error and creates no
 * window.
 */
#include "AppContext.hpp"

#include "GUIShell.hpp"

#include "kestrix/timetable_manager.hpp"

#include <wx/msgdlg.h>

AppContext::AppContext(int argc, char** argv) : AppContext(kestrix::detail::TimetableManager::Create(""), argc, argv) {}

AppContext::AppContext(kestrix::detail::TimetableManager& manager, int argc, char** argv) : manager_(&manager) {
    if (argc > 2) {
        wxMessageBox("Usage: Kestrix [course load file]", "Error", wxICON_ERROR);
        return;
    }
    if (argc == 2) {
        // If the file fails to open, the shell is destroyed and main_window_ is reset to null.
        main_window_ = new GUIShell(manager_, argv[1]);
        if (main_window_->GetCourseLoad() == nullptr) {
            // The open error has been shown; the program ends without a
            // window left behind.
            main_window_->Destroy();
            main_window_ = nullptr;
        }
        return;
    }
    main_window_ = new GUIShell(manager_, "");
}
