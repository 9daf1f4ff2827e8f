/*
 * Lays out two buttons in a horizontal sizer with proportions 2, 2, 1, 2, 2. Spare width is
 * therefore shared among the margin, a button, the gap, a button and the margin.
 */
#include "vorel/wx/TwoButtonPanel.hpp"

#include <wx/button.h>
#include <wx/sizer.h>

namespace vorel::mediator {

TwoButtonPanel::TwoButtonPanel(wxWindow* parent, wxWindowID first_id, wxWindowID second_id,
                               const std::string& first_label, const std::string& second_label)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      sizer(new wxBoxSizer(wxHORIZONTAL)),
      first_button(new wxButton(this, first_id, wxString::FromUTF8(first_label), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button")),
      second_button(new wxButton(this, second_id, wxString::FromUTF8(second_label), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "button")) {
    // Each empty spacer with proportion 2 gets as much extra width as a button does. With 90 spare
    // pixels, the parts receive 20, 20, 10, 20 and 20.
    sizer->Add(0, 0, 2);
    sizer->Add(first_button, 2);
    sizer->AddStretchSpacer(1);
    sizer->Add(second_button, 2);
    sizer->Add(0, 0, 2);
    SetSizer(sizer);
    sizer->Fit(this);
    Layout();
}

TwoButtonPanel::~TwoButtonPanel() = default;

} // namespace vorel::mediator
