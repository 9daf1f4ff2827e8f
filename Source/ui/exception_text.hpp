#pragma once
// The text to show for whatever an operation threw.

#include <wx/string.h>

#include <functional>
#include <optional>

namespace kestrix::ui {

/// Runs action. Returns nothing when it completes, otherwise the text of
/// what it threw: what() for a std::exception (the program's own errors
/// included), a fixed sentence for anything else.
std::optional<wxString> RunCatchingText(const std::function<void()>& action);

} // namespace kestrix::ui
