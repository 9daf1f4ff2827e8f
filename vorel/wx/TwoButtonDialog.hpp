#pragma once
// A captioned dialog with a message and two buttons and no close box.
// Derived dialogs bind the two ids and end the dialog with their result.

#include <wx/dialog.h>

#include <string>

class wxBoxSizer;
class wxStaticText;

namespace vorel::mediator {

class TwoButtonPanel;

class TwoButtonDialog : public wxDialog {
public:
    TwoButtonDialog(const std::string& title, const std::string& message, wxWindowID first_id, wxWindowID second_id,
                    const std::string& first_label, const std::string& second_label);
    ~TwoButtonDialog() override;

    wxBoxSizer* sizer;
    wxStaticText* message;
    TwoButtonPanel* buttons;
};

} // namespace vorel::mediator
