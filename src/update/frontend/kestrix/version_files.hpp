#pragma once
// The two version files of the program's website: the oldest program
// version still supported and the newest version for this platform, each
// holding one version in its text form and nothing else.

#include "kestrix/version.hpp"

#include <string>
#include <string_view>

namespace kestrix::detail {

inline constexpr std::string_view minimum_version_file_name = "min_version.txt";
/// "version_" + platform word + ".txt"; the platform word is "linux".
inline constexpr std::string_view latest_version_file_name = "version_linux.txt";

struct published_versions {
    version minimum; ///< the oldest version still supported
    version latest;  ///< the newest version for this platform
};

/// What a program of a given version is told about the published versions.
enum class version_advice {
    current,     ///< nothing to say
    newer,       ///< a newer version is available
    unsupported, ///< older than the minimum: strongly urged to upgrade
};

/// unsupported when program < minimum (even when a newer one exists too),
/// else newer when program < latest, else current. -1.-1.-1 as minimum makes
/// every program unsupported, as latest every supported program out of date.
version_advice advise(const version& program, const published_versions& published);

/// Downloads website + "min_version.txt", then website + "version_linux.txt",
/// and reads both: the first failure (network_error_t, or error_t "Invalid
/// version string: ...") propagates and skips what follows.
published_versions download_published_versions(const std::string& website);

/// The content of a version file: the text form, without a line break.
std::string version_file_text(const version& v);

} // namespace kestrix::detail
