/*
 * Converts between core std::string text and wxString: display text falls back from UTF-8 to
 * Latin-1, and file names use wx's file-name conversion.
 */
#include "text_conversion.hpp"

#include <wx/strconv.h>

namespace kestrix::ui {

wxString ToWx(std::string_view text) {
    if (text.empty())
        return {};
    wxString converted = wxString::FromUTF8(text.data(), text.size());
    // FromUTF8 gives an empty string for invalid UTF-8; because empty input has already returned,
    // empty here means the fallback is needed.
    if (converted.empty())
        converted = wxString(text.data(), wxConvISO8859_1, text.size());
    return converted;
}

wxString FileNameToWx(const std::string& file_name) {
    if (file_name.empty())
        return {};
    wxString converted(file_name.data(), *wxConvFileName, file_name.size());
    return converted.empty() ? ToWx(file_name) : converted;
}

std::string WxToFileName(const wxString& file_name) {
    const wxCharBuffer bytes = file_name.fn_str();
    if (bytes.data() == nullptr)
        return {};
    return std::string(bytes.data(), bytes.length());
}

} // namespace kestrix::ui
