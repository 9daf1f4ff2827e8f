#pragma once
// The website's list of extra data files, "update1.dat": which files of the
// data directory the website publishes, for which program versions, and when
// each was published.

#include "kestrix/version.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

inline constexpr std::string_view manual_update_list_name = "update1.dat";

/// Longest name kept from the list, in bytes (the usual limit of a file name).
inline constexpr std::size_t max_manual_update_name_length = 255;

struct manual_update_file {
    std::string name; ///< relative to both the website base URL and the data directory
    version minimum;
    version maximum;
    bool binary = false;      ///< false: a text file, whose "\r\n" become "\n"
    std::int32_t timestamp = 0; ///< publication time, seconds since 1970-01-01 00:00 UTC

    /// Neither program < minimum nor maximum < program: a maximum of
    /// unbounded_version sets no upper limit, a minimum of it excludes every
    /// program.
    bool applies_to(const version& program = current_version) const {
        return !(program < minimum) && !(maximum < program);
    }
};

/// True for a name that can only mean a file directly inside the data
/// directory: not empty, not "." , no "/", no "..", no NUL, at most
/// max_manual_update_name_length bytes.
bool is_plain_file_name(std::string_view name);

/// Reads the entries of "update1.dat" in file order. Layout, integers 32-bit
/// little-endian: an unsigned count, then per entry the name ending in a NUL
/// byte, the minimum and the maximum version (three signed integers each), a
/// one-byte binary flag (0 text) and a signed timestamp.
///
/// An entry whose name is not a plain file name (is_plain_file_name) is read
/// and then dropped, so a downloaded list can never name a path outside the
/// data directory. The count only bounds the loop: memory grows with the
/// entries actually present. Data that ends before the last entry is
/// complete throws parser_error_t "Unable to read update1.dat" (reason
/// "unknown", source "manual_update_file").
std::vector<manual_update_file> read_manual_update_list(std::string_view bytes);

/// The bytes of "update1.dat" listing entries in order, in the layout
/// read_manual_update_list reads. A name that is not a plain file name would
/// be dropped by every reader: it throws error_t "Not a plain file name: " +
/// name (source "manual_update_file") instead of being written.
std::string encode_manual_update_list(const std::vector<manual_update_file>& entries);

} // namespace kestrix::detail
