#pragma once
// The Engineering timetable ("courses_eng.txt"): a fall page and a winter
// page, one table per department, one row per weekly meeting.

#include "parsers/timetable_data_parser.hpp"

namespace kestrix::detail {

class EngineeringParser : public TimetableDataParser {
public:
    /// Every table of the fall page, then of the winter page, named
    /// "Department 1", "Department 2", ... in that order; one subtask per
    /// page. A page without tables adds nothing.
    table_map obtain_tables(const faculty_pages& pages, ProgressTrackerT& tracker) const override;

    /// Row 0 is a header. Other rows: course code (cell 0), section name such
    /// as "LEC01" (cell 1, empty on further meetings of the same section), day
    /// "Mon".."Fri" (3), start and end on a 24-hour clock (4, 5), alternating
    /// weeks note (7), instructor (8), remarks (9). Cancelled rows and rows
    /// without a day are passed over; missing cells read as empty. Rows of
    /// the course code in context continue that course, across tables too.
    /// Throws parser_error_t naming the table (source "parse_table") for a
    /// section name of an unknown meeting type, a day other than
    /// "Mon".."Fri", or a time that is not "h:mm".
    void parse_table(const std::string& name, const table_rows& rows, inventory_token_stream& stream,
                     parse_context& context) const override;
};

} // namespace kestrix::detail
