#pragma once
// The program's arguments exactly as the system passed them. wxWidgets keeps
// its own copy converted through the locale's encoding, which in a locale
// without one (C, POSIX) turns a non-ASCII file name into a different name.

#include <optional>
#include <string>
#include <vector>

namespace kestrix::ui {

/// Called by main() before wxWidgets starts.
void RememberArguments(int argc, char** argv);

/// The remembered arguments, argv[0] included; nothing when main() did not
/// remember any (the GUI tests start wxWidgets themselves).
const std::optional<std::vector<std::string>>& RememberedArguments();

} // namespace kestrix::ui
