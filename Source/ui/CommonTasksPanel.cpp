/*
 * Builds the start panel: an outer panel centres one inner panel, whose vertical static-box sizer
 * holds the New and Open buttons. The buttons get the ids passed in by the caller, so whoever
 * handles those ids receives their command events. The outer panel only positions the inner one.
 */
#include "CommonTasksPanel.hpp"

#include <wx/button.h>
#include <wx/colour.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

GUIShell::CommonTasksPanel::CommonTasksPanel(wxWindow* parent, wxWindowID new_id, wxWindowID open_id)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      sizer(new wxBoxSizer(wxHORIZONTAL)), button_panel(new CommonTasksButtonPanel(this, new_id, open_id)) {
    sizer->Add(button_panel, 0, wxALIGN_CENTER, 0);
    SetSizer(sizer);
    Layout();
    // The outer panel's minimum size becomes that of the box, so it cannot be shrunk until the
    // buttons are cut off.
    sizer->SetSizeHints(this);
}

GUIShell::CommonTasksPanel::~CommonTasksPanel() = default;

GUIShell::CommonTasksPanel::CommonTasksButtonPanel::CommonTasksButtonPanel(wxWindow* parent, wxWindowID new_id,
                                                                           wxWindowID open_id)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      sizer(new wxStaticBoxSizer(wxVERTICAL, this, "Common Tasks")) {
    // Only the box's label and frame take the colour; the buttons keep their default colours.
    sizer->GetStaticBox()->SetForegroundColour(wxColour("BLUE"));
    // Children of the static box, as wxStaticBoxSizer wants them.
    wxWindow* box = sizer->GetStaticBox();
    new_button = new wxButton(box, new_id, "&New course load...", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
    open_button = new wxButton(box, open_id, "&Open course load...", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "button");
    sizer->Add(new_button, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER, 2);
    sizer->Add(open_button, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER, 2);
    SetSizer(sizer);
    // Fit sizes the panel to its buttons, and SetSizeHints keeps that size as its minimum.
    sizer->Fit(this);
    sizer->SetSizeHints(this);
}

GUIShell::CommonTasksPanel::CommonTasksButtonPanel::~CommonTasksButtonPanel() = default;
