#pragma once
// Locating HTML elements by tag name in page text, without a regular
// expression engine: pages are large and the scan must stay linear.

#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

/// Every element "<tag ... </tag>" of text, in order: an element opens at any
/// "<" followed by a name beginning with tag (so "<td" opens on "<tdx" too) and
/// ends at the first "</tag>" after that, letters compared without case. The
/// matches are taken whole, left to right, without overlapping; an inner
/// element of the same name therefore ends the outer one. Runs in time linear
/// in the length of text. The views point into text.
std::vector<std::string_view> find_elements(std::string_view text, std::string_view tag);

// The views would dangle.
std::vector<std::string_view> find_elements(std::string&& text, std::string_view tag) = delete;

} // namespace kestrix::detail
