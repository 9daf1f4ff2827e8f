#pragma once
// The start panel of the main window: a blue "Common Tasks" box with the
// buttons "&New course load..." and "&Open course load...". The buttons only
// produce command events; the main window handles their ids.

#include "GUIShell.hpp"

#include <wx/panel.h>

class wxBoxSizer;
class wxButton;
class wxStaticBoxSizer;

class GUIShell::CommonTasksPanel : public wxPanel {
public:
    class CommonTasksButtonPanel;

    CommonTasksPanel(wxWindow* parent, wxWindowID new_id, wxWindowID open_id);
    ~CommonTasksPanel() override;

    wxBoxSizer* sizer;
    CommonTasksButtonPanel* button_panel;
};

class GUIShell::CommonTasksPanel::CommonTasksButtonPanel : public wxPanel {
public:
    CommonTasksButtonPanel(wxWindow* parent, wxWindowID new_id, wxWindowID open_id);
    ~CommonTasksButtonPanel() override;

    wxStaticBoxSizer* sizer;
    wxButton* new_button;
    wxButton* open_button;
};
