#pragma once
// The base of the faculty page parsers: download a faculty's timetable pages,
// cut their tables into rows of cleaned cells, and turn the rows into the
// tokens of an inventory.

#include "parsers/table_rows.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <map>
#include <string>

namespace kestrix::detail {

class faculty_logic;
class inventory_token_stream;

class TimetableDataParser {
public:
    /// Table name (a department page's file name, or "Department N") to the
    /// HTML text of one table element. Parsed in key order; inserting a name
    /// already present keeps the first table.
    using table_map = std::map<std::string, std::string>;

    virtual ~TimetableDataParser();

    /// Downloads the faculty's pages and returns their tables, reporting one
    /// subtask per page through the tracker. Throws network_error_t when a
    /// page cannot be downloaded.
    virtual table_map obtain_tables(ProgressTrackerT& tracker) const = 0;

    /// Appends the tokens of one table to the stream.
    virtual void parse_table(const std::string& name, const table_rows& rows,
                             inventory_token_stream& stream) const = 0;

    /// Every table of obtain_tables, in key order, split into rows of decoded
    /// and cleaned cells and given to parse_table; then a trailing activity
    /// without sections is dropped. The stream carries rules, which must
    /// outlive it. Codes remembered by an earlier parse are forgotten first.
    inventory_token_stream parse(const faculty_logic& rules, ProgressTrackerT& tracker) const;

protected:
    /// Called at the start of every parse: forgets what parse_table keeps
    /// from row to row.
    virtual void begin_parse() const {}
};

} // namespace kestrix::detail
