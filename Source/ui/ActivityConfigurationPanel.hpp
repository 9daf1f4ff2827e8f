#pragma once
// A titled blue box listing one configuration, one course code with its term
// letter per line (MAT137Y1Y, CHM247H1F). The box is never narrower than its
// title.

#include "kestrix/configuration_description.hpp"

#include <wx/panel.h>

#include <string>
#include <vector>

class wxStaticBoxSizer;
class wxStaticText;

class ActivityConfigurationPanel : public wxPanel {
public:
    ActivityConfigurationPanel(wxWindow* parent, const kestrix::detail::configuration_description& configuration,
                               const std::string& label);
    ~ActivityConfigurationPanel() override;

    const kestrix::detail::configuration_description& configuration() const { return configuration_; }
    /// The course lines, in the configuration's order.
    const std::vector<wxStaticText*>& entries() const { return entries_; }
    wxStaticBoxSizer* sizer() const { return sizer_; }

private:
    kestrix::detail::configuration_description configuration_;
    wxStaticBoxSizer* sizer_;
    std::vector<wxStaticText*> entries_;
};
