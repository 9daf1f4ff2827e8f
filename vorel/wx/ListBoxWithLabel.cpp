/*
 * Builds the captioned list box panel. A vertical sizer holds the caption, centred and never
 * stretched, above a list box that gets all the remaining height and the full width.
 */
#include "vorel/wx/ListBoxWithLabel.hpp"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vorel::mediator {

ListBoxWithLabel::ListBoxWithLabel(wxWindow* parent, const std::string& caption_text, long style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      sizer(new wxBoxSizer(wxVERTICAL)),
      caption(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(caption_text), wxDefaultPosition, wxDefaultSize, 0,
                               "staticText")),
      list_box(new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, style,
                             wxDefaultValidator, "listBox")) {
    sizer->Add(caption, 0, wxALIGN_CENTER, 0);
    sizer->Add(list_box, 1, wxEXPAND, 0);
    SetSizer(sizer);
    // Fitting sizes the panel to the caption plus the list box's best size before the first
    // layout.
    sizer->Fit(this);
    Layout();
}

ListBoxWithLabel::~ListBoxWithLabel() = default;

} // namespace vorel::mediator
