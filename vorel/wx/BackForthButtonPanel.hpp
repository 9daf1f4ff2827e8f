#pragma once
// A column of two arrow buttons, "-->" above "<--", for moving items between
// two lists. The owner binds the ids it passes.

#include <wx/panel.h>

class wxBoxSizer;
class wxButton;

namespace vorel::mediator {

class BackForthButtonPanel : public wxPanel {
public:
    BackForthButtonPanel(wxWindow* parent, wxWindowID forth_id, wxWindowID back_id);
    ~BackForthButtonPanel() override;

    wxBoxSizer* sizer;
    wxButton* forth_button; ///< "-->"
    wxButton* back_button;  ///< "<--"
};

} // namespace vorel::mediator
