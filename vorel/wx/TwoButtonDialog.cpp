/*
 * Lays out a parentless dialog whose only style is wxCAPTION. A vertical sizer stacks the message
 * above a TwoButtonPanel, and both are centred with a 10-pixel border on every side.
 */
#include "vorel/wx/TwoButtonDialog.hpp"

#include "vorel/wx/TwoButtonPanel.hpp"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vorel::mediator {

TwoButtonDialog::TwoButtonDialog(const std::string& title, const std::string& message_text, wxWindowID first_id,
                                 wxWindowID second_id, const std::string& first_label,
                                 const std::string& second_label)
    : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize, wxCAPTION, "dialog"),
      sizer(new wxBoxSizer(wxVERTICAL)),
      message(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(message_text), wxDefaultPosition, wxDefaultSize, 0,
                               "staticText")),
      buttons(new TwoButtonPanel(this, first_id, second_id, first_label, second_label)) {
    sizer->Add(message, 0, wxALL | wxALIGN_CENTER, 10);
    sizer->Add(buttons, 0, wxALL | wxALIGN_CENTER, 10);
    SetSizer(sizer);
    // Fitting makes the dialog just large enough for the message, the button row and their
    // borders. Without wxRESIZE_BORDER the user cannot resize it afterwards.
    sizer->Fit(this);
    Layout();
}

TwoButtonDialog::~TwoButtonDialog() = default;

} // namespace vorel::mediator
