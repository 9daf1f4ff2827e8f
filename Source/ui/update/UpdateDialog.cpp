/*
 * Builds the Timetable Data Update dialog from up to three titled panels stacked vertically, with
 * the middle one laid out by dialog kind. UpdatePanel reads the kind and the manager back through
 * its parent, so m_manager and m_kind, declared before the panel pointers, are set before it is
 * constructed. The buttons end the modal loop: Update and Direct Update first run the manager's
 * update, and the not-connected OK sets the check-again flag.
 */
#include "update/UpdateDialog.hpp"

#include "text_conversion.hpp"

#include "vorel/wx/TwoButtonPanel.hpp"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using kestrix::ui::ToWx;

namespace {

constexpr int border = 6;

// A panel's vertical sizer inside a box with a title.
wxStaticBoxSizer* TitledSizer(wxPanel* panel, const wxString& title) {
    auto* sizer = new wxStaticBoxSizer(wxVERTICAL, panel, title);
    // The panel takes ownership of the sizer and deletes it along with itself.
    panel->SetSizer(sizer);
    return sizer;
}

wxStaticText* Text(wxWindow* parent, const wxString& label) {
    return new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

wxButton* Button(wxWindow* parent, int id, const wxString& label) {
    return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
}

} // namespace

UpdateManager::UpdateDialog::LastUpdatedPanel::LastUpdatedPanel(wxWindow* parent,
                                                                const kestrix::detail::calendar_date& last_update)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    auto* sizer = TitledSizer(this, "Last Update");
    // Controls are created inside the static box rather than the panel, as wx expects for the
    // children of a wxStaticBoxSizer.
    text = Text(sizer->GetStaticBox(), ToWx("Timetable data was last updated on " + last_update.iso_text() + "."));
    sizer->Add(text, 0, wxALL, border);
    sizer->Fit(this);
}

UpdateManager::UpdateDialog::UpdatePanel::UpdatePanel(UpdateDialog* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    auto* sizer = TitledSizer(this, "Update from Kestrix Website");
    wxWindow* box = sizer->GetStaticBox();
    const UpdateManager& manager = *parent->GetManager();
    const auto& record = manager.GetUpdateFile();
    // Any kind other than not_connected, website_down and up_to_date falls to default, which
    // offers the new data with its change date.
    switch (parent->GetKind()) {
    case not_connected:
        text = Text(box, "You do not appear to be connected to the Internet.\nConnect to the Internet to download "
                         "updated timetable data.");
        // OK carries ID_CHECK_AGAIN, handled by OnCheckAgain, and Cancel carries ID_CANCEL; the
        // text and these two buttons are the only content of this panel.
        buttons = new vorel::mediator::TwoButtonPanel(box, ID_CHECK_AGAIN, ID_CANCEL, "OK", "Cancel");
        sizer->Add(text, 0, wxALL, border);
        sizer->Add(buttons, 0, wxALL | wxEXPAND, border);
        break;
    case website_down:
        text = Text(box, "The Kestrix website appears to be down.");
        // website_down gives no button here; the Direct Update panel below it is the only action
        // offered.
        sizer->Add(text, 0, wxALL, border);
        break;
    case up_to_date: {
        text = Text(box, "Your timetable data is up to date!\n\nThe Kestrix website is updated regularly with\n"
                         "timetable data from the Arts and Science website.");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        date_labels = Text(box, "Last check for changes to timetable data:\nLast time timetable data changed:");
        // The two dates line up with the two labels beside them, one on each line.
        dates = Text(box, ToWx(record.last_check_date().iso_text() + "\n" + record.last_change_date().iso_text()));
        row->Add(date_labels, 0, wxRIGHT, border);
        row->Add(dates, 0, wxLEFT, border);
        update_button = Button(box, ID_UPDATE, "&Update");
        // The data is current, so Update is shown but disabled.
        update_button->Disable();
        sizer->Add(text, 0, wxALL, border);
        sizer->Add(row, 0, wxALL, border);
        sizer->Add(update_button, 0, wxALL, border);
        break;
    }
    default:
        text = Text(box, ToWx("New timetable data is available!\n\nThe Kestrix website is updated regularly with\n"
                              "timetable data from the Arts and Science website.\n\nLast time timetable data "
                              "changed: " +
                              record.last_change_date().iso_text()));
        update_button = Button(box, ID_UPDATE, "&Update");
        sizer->Add(text, 0, wxALL, border);
        sizer->Add(update_button, 0, wxALL, border);
        break;
    }
    sizer->Fit(this);
}

UpdateManager::UpdateDialog::DirectUpdatePanel::DirectUpdatePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    auto* sizer = TitledSizer(this, "Direct Update");
    text = Text(sizer->GetStaticBox(),
                "The program can also dowload updated timetable data directly\nfrom the Arts and Science website. "
                "This is not recommended\nand should only be done if the Kestrix website is\ndown, or the timetable "
                "data on the Kestrix website\nis out of date.");
    direct_update_button = Button(sizer->GetStaticBox(), ID_DIRECT_UPDATE, "&Direct Update");
    sizer->Add(text, 0, wxALL, border);
    sizer->Add(direct_update_button, 0, wxALL, border);
    sizer->Fit(this);
}

// The Direct Update panel is not created for not_connected, which leaves m_direct_update null; the
// layout below then skips it.
UpdateManager::UpdateDialog::UpdateDialog(UpdateManager* manager, int kind)
    : wxDialog(nullptr, wxID_ANY, "Timetable Data Update", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      m_manager(manager), m_kind(kind), m_sizer(new wxBoxSizer(wxVERTICAL)),
      m_last_updated(new LastUpdatedPanel(this, manager->GetLastUpdate())), m_update(new UpdatePanel(this)),
      m_direct_update(kind == not_connected ? nullptr : new DirectUpdatePanel(this)) {
    m_sizer->Add(m_last_updated, 0, wxEXPAND | wxALL, border);
    m_sizer->Add(m_update, 0, wxEXPAND | wxALL, border);
    if (m_direct_update != nullptr)
        m_sizer->Add(m_direct_update, 0, wxEXPAND | wxALL, border);
    SetSizer(m_sizer);
    m_sizer->Fit(this);

    // Bound by id on the dialog, these receive the button events that propagate up from buttons
    // inside the panels and their static boxes.
    Bind(wxEVT_BUTTON, &UpdateDialog::OnUpdate, this, ID_UPDATE);
    Bind(wxEVT_BUTTON, &UpdateDialog::OnDirectUpdate, this, ID_DIRECT_UPDATE);
    Bind(wxEVT_BUTTON, &UpdateDialog::OnCheckAgain, this, ID_CHECK_AGAIN);
    Bind(wxEVT_BUTTON, &UpdateDialog::OnCancel, this, ID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, &UpdateDialog::OnCharHook, this);
}

UpdateManager::UpdateDialog::~UpdateDialog() = default;

void UpdateManager::UpdateDialog::OnUpdate(wxCommandEvent&) {
    // The update runs while the dialog is still shown; the modal loop ends only after
    // UpdateFromWebsite returns.
    m_manager->UpdateFromWebsite();
    EndModal(wxID_OK);
}

void UpdateManager::UpdateDialog::OnDirectUpdate(wxCommandEvent&) {
    m_manager->DirectUpdate();
    EndModal(wxID_OK);
}

void UpdateManager::UpdateDialog::OnCheckAgain(wxCommandEvent&) {
    m_check_again = true;
    // Ends the dialog as a cancel; the caller tells the two apart through CheckAgainRequested.
    EndModal(wxID_CANCEL);
}

void UpdateManager::UpdateDialog::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void UpdateManager::UpdateDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
        Close(false);
    else
        event.Skip();
}
