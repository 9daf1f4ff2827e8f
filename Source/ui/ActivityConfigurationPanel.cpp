/*
 * Builds the box through a wxStaticBoxSizer that owns the titled static box. One wxStaticText per
 * session of the configuration is added inside that box, in order. The sizer's minimum width comes
 * from the title's measured width plus 20 pixels, so a short course list does not clip the title.
 * The panel keeps a copy of the configuration and pointers to the text lines, which are children
 * of the box.
 */
#include "ActivityConfigurationPanel.hpp"

#include "text_conversion.hpp"

#include <wx/colour.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

ActivityConfigurationPanel::ActivityConfigurationPanel(
    wxWindow* parent, const kestrix::detail::configuration_description& configuration, const std::string& label)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      configuration_(configuration), sizer_(new wxStaticBoxSizer(wxVERTICAL, this, kestrix::ui::ToWx(label))) {
    wxStaticBox* box = sizer_->GetStaticBox();
    box->SetForegroundColour(wxColour("BLUE"));
    // The title's width in the box's font, measured on the parent.
    const wxFont font = box->GetFont();
    int width = 0;
    int height = 0;
    parent->GetTextExtent(kestrix::ui::ToWx(label), &width, &height, nullptr, nullptr, &font);
    // Example: a title 130 pixels wide gives a minimum width of 150; height is left unconstrained.
    sizer_->SetMinSize(width + 20, 0);
    for (const auto& choice : configuration_.sessions) {
        auto* entry = new wxStaticText(box, wxID_ANY, kestrix::ui::ToWx(kestrix::detail::to_string(choice)),
                                       wxDefaultPosition, wxDefaultSize, 0, "staticText");
        sizer_->Add(entry, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER, 2);
        entries_.push_back(entry);
    }
    SetSizer(sizer_);
    sizer_->Fit(this);
}

ActivityConfigurationPanel::~ActivityConfigurationPanel() = default;
