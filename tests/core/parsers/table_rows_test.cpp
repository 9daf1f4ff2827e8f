/*
 * Checks split_table, which gives one row per "<tr" element, in any case, holding its raw "<td"
 * elements only, and read_table, which decodes and then cleans each such cell.
 */
#include "parsers/table_rows.hpp"

#include <gtest/gtest.h>

using kestrix::detail::read_table;
using kestrix::detail::split_table;
using kestrix::detail::table_rows;

namespace {

TEST(SplitTable, RowsOfDataCellsWholeElements) {
    const std::string table =
        "<table border=1>\n"
        "<TR><th>Course</th><th>Sec</th></TR>\n"
        "<tr class=\"r\"><td>CHM247H1</td><TD><b>F</b></TD></tr>\n"
        "<tr></tr>\n"
        "</table>";
    // The header cells are "<th" and are dropped, so both the header row and the empty row give
    // empty rows.
    const table_rows expected = {
        {},
        {"<td>CHM247H1</td>", "<TD><b>F</b></TD>"},
        {},
    };
    EXPECT_EQ(split_table(table), expected);
}

TEST(ReadTable, DecodesThenCleansEveryCell) {
    // "&amp;nbsp;" becomes "&nbsp;", which decoding then deletes; "p<b></b>m"
    // only becomes "pm" after decoding, and cleaning drops that time suffix.
    const std::string table =
        "<table><tr><td>A&amp;nbsp;B</td><td>W6-9p<b></b>m</td><td>(fall)</td></tr></table>";
    const table_rows expected = {{"AB", "W6-9", " "}};
    EXPECT_EQ(read_table(table), expected);
}

TEST(ReadTable, EmptyTable) {
    // A table without rows gives no rows at all.
    EXPECT_TRUE(read_table("<table></table>").empty());
}

} // namespace
