#pragma once
// Program versions: the record the website publishes for its files and for
// the newest and oldest supported programs, and this program's own version.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kestrix::detail {

struct version {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;

    constexpr version() = default;
    constexpr version(std::int32_t major_, std::int32_t minor_, std::int32_t patch_)
        : major(major_), minor(minor_), patch(patch_) {}

    /// Reads the text form "major.minor.patch": white space around the text
    /// is ignored, each part is a whole 32-bit decimal number with an
    /// optional '+' or '-' sign. Anything else throws error_t "Invalid
    /// version string: " + text (reason "unknown", source "version").
    explicit version(std::string_view text);

    friend constexpr bool operator==(const version&, const version&) = default;
};

/// -1.-1.-1: greater than every version, itself included (see operator<).
inline constexpr version unbounded_version{-1, -1, -1};

/// This program's version (the project version of the build).
extern const version current_version;

/// a < b when b is unbounded_version (even when a is too); otherwise
/// unbounded_version is less than nothing, and other versions compare
/// (major, minor, patch) lexicographically. Deliberately not a strict weak
/// order: never sort versions with it.
constexpr bool operator<(const version& a, const version& b) {
    if (b == unbounded_version)
        return true;
    if (a == unbounded_version)
        return false;
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    return a.patch < b.patch;
}

/// major, ".", minor, ".", patch in decimal.
std::ostream& operator<<(std::ostream& out, const version& v);
std::string to_string(const version& v);

} // namespace kestrix::detail
