#pragma once
// The file dialogs of the program. A test answers one through a modal-dialog
// hook with Answer(), since a GTK file chooser that was never shown has no
// path to give back.

#include <wx/filedlg.h>

#include <optional>

class FileDialog : public wxFileDialog {
public:
    FileDialog(const wxString& message, const wxString& wildcard, long style);

    /// The answer a modal-dialog hook gives instead of the user.
    void Answer(const wxString& path) { answer_ = path; }
    /// The chosen path: the hook's answer, else the dialog's own.
    wxString GetChosenPath() const { return answer_ ? *answer_ : GetPath(); }

    /// Shows the dialog modally; the chosen path, or empty when cancelled.
    static wxString Choose(const wxString& message, const wxString& wildcard, long style);

private:
    std::optional<wxString> answer_;
};
