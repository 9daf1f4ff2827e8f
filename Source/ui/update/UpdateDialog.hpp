#pragma once
// The dialog of File > Update: when the data was last updated, what the
// program's website offers (by dialog kind), and the Direct Update from the
// faculty pages. Its buttons start the manager's updates, or check again.

#include "update/UpdateManager.hpp"

#include <wx/dialog.h>
#include <wx/panel.h>

class wxBoxSizer;
class wxButton;
class wxKeyEvent;
class wxStaticText;

namespace vorel::mediator {
class TwoButtonPanel;
}

class UpdateManager::UpdateDialog : public wxDialog {
public:
    class LastUpdatedPanel;
    class UpdatePanel;
    class DirectUpdatePanel;

    enum : int {
        ID_UPDATE = 470,
        ID_DIRECT_UPDATE = 471,
        ID_CHECK_AGAIN = 472, ///< "OK" of the not-connected kind
        ID_CANCEL = 473,      ///< "Cancel" of the not-connected kind
    };

    UpdateDialog(UpdateManager* manager, int kind);
    ~UpdateDialog() override;

    UpdateManager* GetManager() const { return m_manager; }
    int GetKind() const { return m_kind; }
    /// The user asked to look at the website again ("OK" when not connected):
    /// the command then opens a fresh dialog.
    bool CheckAgainRequested() const { return m_check_again; }

    LastUpdatedPanel* GetLastUpdatedPanel() const { return m_last_updated; }
    UpdatePanel* GetUpdatePanel() const { return m_update; }
    /// Null for the not-connected kind.
    DirectUpdatePanel* GetDirectUpdatePanel() const { return m_direct_update; }

private:
    void OnUpdate(wxCommandEvent& event);
    void OnDirectUpdate(wxCommandEvent& event);
    void OnCheckAgain(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    UpdateManager* m_manager;
    int m_kind;
    bool m_check_again = false;
    wxBoxSizer* m_sizer;
    LastUpdatedPanel* m_last_updated;
    UpdatePanel* m_update;
    DirectUpdatePanel* m_direct_update;
};

/// "Last Update": the date of the last update.
class UpdateManager::UpdateDialog::LastUpdatedPanel : public wxPanel {
public:
    LastUpdatedPanel(wxWindow* parent, const kestrix::detail::calendar_date& last_update);
    wxStaticText* text;
};

/// "Update from Kestrix Website": what the website offers, by dialog kind.
class UpdateManager::UpdateDialog::UpdatePanel : public wxPanel {
public:
    explicit UpdatePanel(UpdateDialog* parent);
    wxStaticText* text;
    /// The dates of kind 2, or null.
    wxStaticText* date_labels = nullptr;
    wxStaticText* dates = nullptr;
    /// "&Update" of kinds 2 and 3, or null.
    wxButton* update_button = nullptr;
    /// "OK" and "Cancel" of kind 0, or null.
    vorel::mediator::TwoButtonPanel* buttons = nullptr;
};

/// "Direct Update": the faculty pages as the source.
class UpdateManager::UpdateDialog::DirectUpdatePanel : public wxPanel {
public:
    explicit DirectUpdatePanel(wxWindow* parent);
    wxStaticText* text;
    wxButton* direct_update_button;
};
