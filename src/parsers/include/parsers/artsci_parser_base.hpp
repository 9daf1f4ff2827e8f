#pragma once
// What the two Arts and Science parsers share: the department list page that
// links one page per department, the first table of every department page,
// and the grammar of those tables and of the seminar table ("assem.html").

#include "parsers/timetable_data_parser.hpp"

#include <optional>
#include <set>
#include <string>

namespace kestrix::detail {

class ArtsciParserBase : public TimetableDataParser {
public:
    /// Downloads the department list page, then the first table of every
    /// department page it links ("Intensive.html" and names not ending in
    /// ".html" or ".htm" skipped; "fphe.html" read as "fpeh.html" and
    /// "arc.html" as "arcla.html"), one subtask per linked name. Throws
    /// parser_error_t "No departments found at " + list URL (source
    /// "obtain_tables") when the list links nothing.
    table_map obtain_tables(const faculty_pages& pages, ProgressTrackerT& tracker) const override;

    /// Course rows: an activity code in cell 0 begins a course (session letter
    /// in cell 1, title in cell 2); cell 3 names a section (empty on further
    /// rows of the same section), cell 5 holds its times, cell 7 its
    /// instructor. Rows before the first course row are passed over; rows of
    /// cancelled, online-only or TBA sections add no section. The session
    /// code of the last course row and the last section code named carry on
    /// across tables in context. "assem.html" is read by parse_seminar_table.
    /// Throws parser_error_t name + ": invalid table" (source "parse_table")
    /// for a table without any course row.
    void parse_table(const std::string& name, const table_rows& rows, inventory_token_stream& stream,
                     parse_context& context) const override;

    /// 0 for the fall/winter parser, 1 for the summer parser.
    virtual int period_index() const = 0;
    /// The faculty timetable base URL of this period among urls, ending in "/".
    virtual const std::string& base_url(const faculty_site_urls& urls) const = 0;
    /// File name of the page that links to all department pages.
    virtual std::string department_list_page() const = 0;
    /// The department page names linked from the list page's text.
    virtual std::set<std::string> department_pages(const std::string& page) const = 0;

    /// The seminar table: a row whose cell 0 starts with a session code names
    /// the course of the section rows after it; each section row (cell 0 a
    /// section code, title in cell 1, times in cell 3, instructor in cell 5)
    /// becomes an activity of its own. Throws error_t "Invalid seminar course
    /// table" (source "parse_seminar_table") for a section row before any
    /// course.
    void parse_seminar_table(const table_rows& rows, inventory_token_stream& stream) const;

    /// The first table of the department page name, or nothing for
    /// "ctep.html" when it has none. Throws parser_error_t "Invalid input
    /// file: " + name (source "operator()") for another page without a table.
    std::optional<std::string> process_file(const faculty_pages& pages, const std::string& name) const;
};

} // namespace kestrix::detail
