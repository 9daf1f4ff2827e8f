#pragma once
// The base of the faculty page parsers: download a faculty's timetable pages,
// cut their tables into rows of cleaned cells, and turn the rows into the
// tokens of an inventory.

#include "kestrix/faculty_sites.hpp"
#include "parsers/table_rows.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <map>
#include <string>

namespace kestrix::detail {

class faculty_logic;
class http_client;
class inventory_token_stream;

/// Where a parse downloads the faculty pages from, and with which client.
struct faculty_pages {
    faculty_site_urls urls;
    /// Never null; must outlive the parse.
    const http_client* client = nullptr;

    /// urls, downloaded with the process-wide client (default_http_client).
    static faculty_pages with_default_client(faculty_site_urls urls);
};

/// What one parse remembers from row to row and from table to table. Every
/// parse starts from a fresh one, so that parses never see each other's
/// rows, however many run at once or one inside another.
struct parse_context {
    /// The course of the last course row, which the following rows continue
    /// (its session code for Arts and Science, its course code for
    /// Engineering).
    std::string course;
    /// The last section code named (Arts and Science).
    std::string section;
};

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
    virtual table_map obtain_tables(const faculty_pages& pages, ProgressTrackerT& tracker) const = 0;

    /// Appends the tokens of one table to the stream; context carries what
    /// the rows before it left.
    virtual void parse_table(const std::string& name, const table_rows& rows, inventory_token_stream& stream,
                             parse_context& context) const = 0;

    /// Every table of obtain_tables, in key order, split into rows of decoded
    /// and cleaned cells and given to parse_table with one context, fresh for
    /// this parse; then a trailing activity without sections is dropped. The
    /// stream carries rules, which must outlive it. A parser keeps no state
    /// of its own: parses may run at once on several threads.
    inventory_token_stream parse(const faculty_logic& rules, const faculty_pages& pages,
                                 ProgressTrackerT& tracker) const;
};

} // namespace kestrix::detail
