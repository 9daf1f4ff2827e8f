/*
 * Splits a table's HTML into rows of raw cell strings, and for read_table then decodes and cleans
 * every cell.
 */
#include "parsers/table_rows.hpp"

#include "cell_text.hpp"
#include "find_elements.hpp"

namespace kestrix::detail {

table_rows split_table(std::string_view table) {
    table_rows rows;
    for (const auto row : find_elements(table, "tr")) {
        // A row without td cells still adds an empty row, keeping row positions.
        auto& cells = rows.emplace_back();
        for (const auto cell : find_elements(row, "td"))
            cells.emplace_back(cell);
    }
    return rows;
}

table_rows read_table(std::string_view table) {
    table_rows rows = split_table(table);
    for (auto& row : rows)
        for (auto& cell : row)
            decode_cell(cell);
    for (auto& row : rows)
        for (auto& cell : row)
            clean_cell(cell);
    return rows;
}

} // namespace kestrix::detail
