#pragma once
// A row of two buttons sharing the width 2 : 1 : 2 around a gap, with margins
// as wide as a button on both sides. The owner binds the ids it passes.

#include <wx/panel.h>

#include <string>

class wxBoxSizer;
class wxButton;

namespace vorel::mediator {

class TwoButtonPanel : public wxPanel {
public:
    TwoButtonPanel(wxWindow* parent, wxWindowID first_id, wxWindowID second_id, const std::string& first_label,
                   const std::string& second_label);
    ~TwoButtonPanel() override;

    wxBoxSizer* sizer;
    wxButton* first_button;
    wxButton* second_button;
};

} // namespace vorel::mediator
