#pragma once
// Turning the HTML of one table cell into the plain text the row grammars
// read: tags and a few entities go first (decode_cell), then the remarks and
// markers that faculty pages sprinkle over their cells (clean_cell).

#include <string>

namespace kestrix::detail {

/// Strips tags ("<" up to the next ">"; a "<" without a later ">" drops the
/// rest, a ">" outside a tag stays), then turns "&quot;" into a double quote
/// and "&amp;" into "&", then deletes "&nbsp;" and "&nbsp". No other entity is
/// decoded.
void decode_cell(std::string& cell);

/// Deletes the markers "(p)", "(t)", "a.m.", "p.m." and the suffix "pm" of a
/// time (after a digit and optional spaces), remarks "(note...)" / "(Note...)"
/// up to their first ")", a fixed list of section remarks; turns "(fall)" and
/// "(winter)" in any letter case into one space; deletes "&nbsp;". Each step
/// runs once over the whole text, left to right.
void clean_cell(std::string& cell);

} // namespace kestrix::detail
