/*
 * Reads the Engineering timetable pages into inventory tokens. Every table of the fall page, then
 * of the winter page, becomes a numbered department table, and each row of it becomes tokens in
 * row order. context.course holds the current course code across rows and tables, so only a change
 * of code starts a new course. Section names and times go through the shared code and time
 * helpers, and their errors are thrown again with the table name and the source "parse_table".
 */
#include "parsers/engineering_parser.hpp"

#include "engineering_codes.hpp"
#include "find_elements.hpp"
#include "inventory/inventory_token_stream.hpp"
#include "network/http_client.hpp"
#include "timeslot/time_text.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <algorithm>
#include <stdexcept>

namespace kestrix::detail {

namespace {

using vorel::mediator::parser_error_t;

// A row shorter than index reads as an empty cell, so short rows meet the empty-cell checks below
// instead of reading past the row.
const std::string& cell(const table_row& row, std::size_t index) {
    static const std::string missing;
    return index < row.size() ? row[index] : missing;
}

std::string section_code_of(const std::string& table, const std::string& name, bool first_week) {
    try {
        return engineering_section_code(name, first_week);
    } catch (const parser_error_t& error) {
        throw parser_error_t(table + ": invalid section name: " + vorel::mediator::quoted_input(name), error.reason(), "parse_table");
    }
}

// An out_of_range from formatting becomes a day-name error and a parser_error_t a time-format
// error, each prefixed with the table name.
std::string timeslot_of(const std::string& table, const std::string& day, const std::string& start,
                        const std::string& end, bool alternate) {
    try {
        return format_timeslot(day, start, end, alternate);
    } catch (const std::out_of_range&) {
        throw parser_error_t(table + ": invalid day name: " + vorel::mediator::quoted_input(day),
                             "A day name is one of Mon, Tue, Wed, Thu, Fri", "parse_table");
    } catch (const parser_error_t& error) {
        throw parser_error_t(table + ": " + error.message(), "A time is written as h:mm", "parse_table");
    }
}

} // namespace

TimetableDataParser::table_map EngineeringParser::obtain_tables(const faculty_pages& pages,
                                                                ProgressTrackerT& tracker) const {
    table_map tables;
    int count = 0;
    tracker.BeginSubtasks(2);
    for (const auto* url : {&pages.urls.engineering_fall, &pages.urls.engineering_winter}) {
        const std::string page = pages.client->get(*url);
        // The counter runs across both pages, so the first winter table follows the last fall one
        // instead of reusing "Department 1".
        for (const auto table : find_elements(page, "table"))
            tables.emplace("Department " + std::to_string(++count), std::string(table));
        tracker.CompleteSubtask();
    }
    tracker.EndSubtasks();
    return tables;
}

void EngineeringParser::parse_table(const std::string& name, const table_rows& rows, inventory_token_stream& stream,
                                    parse_context& context) const {
    // Row 0 is passed over as a header; rows whose cell 9 contains "cancel" or whose day cell 3 is
    // empty add nothing.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const table_row& row = rows[i];
        if (cell(row, 9).find("cancel") != std::string::npos || cell(row, 3).empty())
            continue;
        std::string section = cell(row, 1);
        // A row with the current course code continues that course; a new course without a section
        // name gets "LEC01".
        if (context.course.empty() || context.course != cell(row, 0)) {
            context.course = cell(row, 0);
            stream.add_code(context.course);
            stream.add_title(""); // the pages carry no titles
            if (section.empty())
                section = "LEC01";
        }
        int week = 0;
        if (!section.empty()) {
            std::erase(section, ' ');
            if (section.starts_with("EXT"))
                section.replace(0, 3, "LEC");
            // Week 2 selects the second-week code, and either week marks the timeslot alternate:
            // "Alternates starting Sept 16" gives (16 - 9) % 14 = 7, so week 1, first_week true,
            // alternate true.
            week = alternation_week(cell(row, 7));
            stream.add_section(section_code_of(name, section, week != 2));
        }
        // A further meeting of the section before: only an instructor and a
        // weekly time.
        stream.add_instructor(cell(row, 8));
        stream.add_timeslots(timeslot_of(name, cell(row, 3), cell(row, 4), cell(row, 5), week != 0));
    }
}

} // namespace kestrix::detail
