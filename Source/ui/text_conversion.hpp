#pragma once
// Text between the core (std::string, UTF-8 text and file names as the file
// system spells them) and wxWidgets (wxString).

#include <wx/string.h>

#include <string>
#include <string_view>

namespace kestrix::ui {

/// A core text for display: UTF-8, or byte for byte as Latin-1 when it is
/// not valid UTF-8, so that no message is ever shown empty.
wxString ToWx(std::string_view text);

/// A file name as the file system spells it, for display.
wxString FileNameToWx(const std::string& file_name);

/// A file name from a dialog, in the encoding the file system uses (wx's
/// file-name conversion, UTF-8 on GTK), whatever the locale.
std::string WxToFileName(const wxString& file_name);

} // namespace kestrix::ui
