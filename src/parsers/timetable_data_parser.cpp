#include "parsers/timetable_data_parser.hpp"

#include "inventory/inventory_token_stream.hpp"

namespace kestrix::detail {

TimetableDataParser::~TimetableDataParser() = default;

inventory_token_stream TimetableDataParser::parse(const faculty_logic& rules, ProgressTrackerT& tracker) const {
    begin_parse();
    inventory_token_stream stream(&rules);
    const table_map tables = obtain_tables(tracker);
    for (const auto& [name, table] : tables)
        parse_table(name, read_table(table), stream);
    stream.close_activity();
    return stream;
}

} // namespace kestrix::detail
