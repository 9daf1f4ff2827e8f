#pragma once
// A list box with a caption centred above it. The owner fills the list box
// and binds its events; the members are public for that reason.

#include <wx/panel.h>

#include <string>

class wxBoxSizer;
class wxListBox;
class wxStaticText;

namespace vorel::mediator {

class ListBoxWithLabel : public wxPanel {
public:
    /// style: the list box's style (wxLB_SORT, wxLB_HSCROLL, ...).
    ListBoxWithLabel(wxWindow* parent, const std::string& caption, long style);
    ~ListBoxWithLabel() override;

    wxBoxSizer* sizer;
    wxStaticText* caption;
    wxListBox* list_box;
};

} // namespace vorel::mediator
