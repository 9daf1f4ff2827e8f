#pragma once
// The program's name and version as shown to the user.

#include <string>

namespace kestrix::detail {

inline const std::string program_name = "Kestrix";

/// The program's own version in its text form, major.minor.patch.
const std::string& program_version_text();

} // namespace kestrix::detail
