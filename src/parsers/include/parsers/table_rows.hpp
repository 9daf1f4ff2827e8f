#pragma once
// An HTML table as the row grammars see it: rows of cell texts.

#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

/// One row's cells in document order; a row without data cells is empty.
using table_row = std::vector<std::string>;
using table_rows = std::vector<table_row>;

/// The "tr" elements of table, each split into its "td" elements (header
/// cells "th" are not cells). A cell's text is the whole element, tags
/// included; nothing is decoded here.
table_rows split_table(std::string_view table);

/// split_table, then decode_cell and clean_cell on every cell.
table_rows read_table(std::string_view table);

} // namespace kestrix::detail
