/*
 * Shows a parentless file dialog modally and returns the hook's answer or the user's path, or
 * empty when the dialog is cancelled.
 */
#include "FileDialog.hpp"

FileDialog::FileDialog(const wxString& message, const wxString& wildcard, long style)
    : wxFileDialog(nullptr, message, wxEmptyString, wxEmptyString, wildcard, style) {}

wxString FileDialog::Choose(const wxString& message, const wxString& wildcard, long style) {
    FileDialog dialog(message, wildcard, style);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.GetChosenPath();
}
