#pragma once
// The department pages linked from an Arts and Science department list page.

#include <set>
#include <string>
#include <string_view>

namespace kestrix::detail {

/// The targets of every "<li><a href=" + target + ">" on the page, taken left
/// to right without overlapping, letters compared exactly; a target runs to the
/// first ">" after it. With optional_quotes, one double quote right after "="
/// and one right before ">" are not part of the target (the fall/winter list
/// writes them, the summer list does not).
std::set<std::string> department_links(std::string_view page, bool optional_quotes);

} // namespace kestrix::detail
