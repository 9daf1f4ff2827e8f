/*
 * Runs one parse over a faculty's tables in name order, with one context that carries a course
 * from one table into the next.
 */
#include "parsers/timetable_data_parser.hpp"

#include "inventory/inventory_token_stream.hpp"

namespace kestrix::detail {

TimetableDataParser::~TimetableDataParser() = default;

inventory_token_stream TimetableDataParser::parse(const faculty_logic& rules, const faculty_pages& pages,
                                                  ProgressTrackerT& tracker) const {
    inventory_token_stream stream(&rules);
    // Made per call, so parses sharing a parser never share rows.
    parse_context context;
    const table_map tables = obtain_tables(pages, tracker);
    for (const auto& [name, table] : tables)
        parse_table(name, read_table(table), stream, context);
    stream.close_activity();
    return stream;
}

} // namespace kestrix::detail
