// The main window's part in timetable data updates: the start-up checks and
// File > Update. The update subsystem is not built yet; these bodies are
// where it plugs in.

#include "GUIShell.hpp"

#include <wx/msgdlg.h>

void GUIShell::CheckForNewVersion() {
    // Nothing to check against yet; silent, as a failed check is.
}

bool GUIShell::CheckForNewTimetableData() {
    // Nothing to check against yet; silent, as an up-to-date check is.
    return false;
}

void GUIShell::OnUpdate(wxCommandEvent&) {
    wxMessageBox("Timetable data updates are not available yet.", "Timetable Data Update", wxOK | wxICON_INFORMATION);
}
