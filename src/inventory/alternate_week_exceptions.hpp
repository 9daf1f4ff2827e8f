#pragma once
// "altwkexcept.txt": session codes, one per line, whose alternate-week
// sections meet in the other week than their section codes say.

#include <filesystem>
#include <set>
#include <string>

namespace kestrix::detail {

/// Every line of the file, taken whole except for one trailing carriage return
/// (so a file with CRLF line ends matches like one with LF). Throws error_t
/// "Failed to open file '" + path + "'" (source "ifstream") when it cannot be
/// opened.
std::set<std::string, std::less<>> read_alternate_week_exceptions(const std::filesystem::path& path);

} // namespace kestrix::detail
