/*
 * Builds the panel: the two buttons carry the caller's ids and sit in a vertical box sizer, and
 * the panel is sized to fit them.
 */
#include "vorel/wx/BackForthButtonPanel.hpp"

#include <wx/button.h>
#include <wx/sizer.h>

namespace vorel::mediator {

BackForthButtonPanel::BackForthButtonPanel(wxWindow* parent, wxWindowID forth_id, wxWindowID back_id)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      sizer(new wxBoxSizer(wxVERTICAL)),
      forth_button(new wxButton(this, forth_id, "-->", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "button")),
      back_button(new wxButton(this, back_id, "<--", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "button")) {
    // A 20-pixel top border sets the pair lower in the column; the back button gets 5 pixels on
    // every side.
    sizer->Add(forth_button, 0, wxTOP | wxALIGN_CENTER, 20);
    sizer->Add(back_button, 0, wxALL | wxALIGN_CENTER, 5);
    // The panel takes ownership of the sizer and deletes it.
    SetSizer(sizer);
    sizer->Fit(this);
    Layout();
}

BackForthButtonPanel::~BackForthButtonPanel() = default;

} // namespace vorel::mediator
