/*
 * Downloads and parses the Arts and Science timetable. obtain_tables fetches the department list
 * at base_url() plus department_list_page(), lets department_pages() pick the page names,
 * downloads each HTML page and keeps its first table, keyed by the corrected page name.
 * parse_table then turns a table's rows into tokens on an inventory_token_stream, carrying the
 * current course and section across rows in parse_context; the seminar page assem.html has a
 * layout of its own, read by parse_seminar_table. Several named pages, courses and sections
 * receive hand-written corrections.
 */
#include "parsers/artsci_parser_base.hpp"

#include "activity/codes.hpp"
#include "activity/text.hpp"
#include "artsci_timeslots.hpp"
#include "find_elements.hpp"
#include "inventory/inventory_token_stream.hpp"
#include "network/http_client.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace kestrix::detail {

namespace {

using vorel::mediator::parser_error_t;

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

/// The extension test of department pages: the part of the last path
/// component from its last dot is exactly ".html" or ".htm".
bool is_html_page(std::string_view name) {
    // The match is case-sensitive: "x.htm" and "d/a.html" pass, while "a.HTML", "a.html.bak" and
    // "readme" do not.
    const auto slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = last.substr(dot);
    return extension == ".html" || extension == ".htm";
}

/// Two department pages that the list page names wrongly.
std::string corrected_page_name(const std::string& name) {
    // The correction is applied after filtering, so the corrected name is both the page downloaded
    // and the key in the table map.
    if (name == "fphe.html")
        return "fpeh.html";
    if (name == "arc.html")
        return "arcla.html";
    return name;
}

/// The session code a text starts with (an activity code of either form and a
/// session letter), as written.
std::optional<std::string_view> leading_session_code(std::string_view text) {
    // The eight-character form is tried first. A code needs a following character that is a
    // session letter, so the result is nine or eight characters long, code plus letter.
    for (const std::size_t length : {8u, 7u}) {
        if (text.size() <= length || !is_session_letter(text[length]))
            continue;
        const std::string_view activity = text.substr(0, length);
        if (length == 8 ? is_activity_code_form_a(activity) : is_activity_code_form_b(activity))
            return text.substr(0, length + 1);
    }
    return std::nullopt;
}

/// Remarks in the time column that mean the row has no meeting to take.
bool has_no_meeting(const table_row& row) {
    // Fewer than six cells, "cancel" in column 4, or an empty time column all mean no meeting. The
    // tests are case-sensitive substring tests, so "Cancelled" does not match "cancel".
    if (row.size() < 6 || contains(row[4], "cancel") || row[5].empty())
        return true;
    static constexpr std::array<std::string_view, 5> remarks = {
        "cancel", "offered only online", "on-line", "Online Web Version", "TBA"};
    return std::any_of(remarks.begin(), remarks.end(),
                       [&](std::string_view remark) { return contains(row[5], remark); });
}

} // namespace

TimetableDataParser::table_map ArtsciParserBase::obtain_tables(const faculty_pages& pages,
                                                               ProgressTrackerT& tracker) const {
    const std::string list_url = base_url(pages.urls) + department_list_page();
    // Download failures propagate from the client; an empty list of names is an error, not an
    // empty result.
    const std::set<std::string> names = department_pages(pages.client->get(list_url));
    if (names.empty())
        throw parser_error_t("No departments found at " + list_url, "unknown", "obtain_tables");

    table_map tables;
    tracker.BeginSubtasks(static_cast<unsigned>(names.size()));
    for (const auto& linked : names) {
        // Intensive.html and every link that is not an .html or .htm page are passed over.
        if (linked == "Intensive.html" || !is_html_page(linked))
            continue;
        const std::string name = corrected_page_name(linked);
        auto table = process_file(pages, name);
        tracker.CompleteSubtask();
        // emplace keeps the first entry under a name. The set is sorted, so if both "fpeh.html"
        // and "fphe.html" were linked, the page fetched as "fpeh.html" is kept, since it comes
        // first.
        if (table)
            tables.emplace(name, std::move(*table));
    }
    tracker.EndSubtasks();
    return tables;
}

std::optional<std::string> ArtsciParserBase::process_file(const faculty_pages& pages,
                                                          const std::string& name) const {
    // Only the first table element is kept, as raw text; rows are split later, before parse_table
    // receives them.
    const std::string page = pages.client->get(base_url(pages.urls) + name);
    const auto tables = find_elements(page, "table");
    // Every page other than ctep.html either yields a table or throws, so a nullopt means
    // ctep.html.
    if (tables.empty()) {
        // This page describes a program with a timetable of its own.
        if (name == "ctep.html")
            return std::nullopt;
        throw parser_error_t("Invalid input file: " + vorel::mediator::quoted_input(name),
                             "File does not contain a table with timetable data", "operator()");
    }
    return std::string(tables.front());
}

void ArtsciParserBase::parse_table(const std::string& name, const table_rows& rows, inventory_token_stream& stream,
                                   parse_context& context) const {
    if (name == "assem.html") {
        parse_seminar_table(rows, stream);
        return;
    }
    // Heading rows before the first row whose first cell is an activity code are skipped. The
    // columns used below are code, session, title, section, remark (4), time (5) and instructor
    // (7).
    const auto first = std::find_if(rows.begin(), rows.end(), [](const table_row& row) {
        return !row.empty() && is_activity_code(row.front());
    });
    if (first == rows.end())
        throw parser_error_t(name + ": invalid table", "Table does not contain any courses", "parse_table");

    for (auto it = first; it != rows.end(); ++it) {
        if (it->size() < 3)
            continue;
        table_row row = *it;
        // The course key is row[0] + row[1], so "F1" is normalised to the plain session letter
        // "F".
        if (row[1] == "F1")
            row[1] = "F";
        // One course's notes stand in the code column, with the rest of the
        // row two places to the left.
        if (row.size() >= 6 && contains(context.course, "PHL100Y1") &&
            (contains(row[0], "For L0101: enrol in TUT0101 to T1701 ONLY") ||
             contains(row[0], "For L0201: enrol in TUT1801 to T2103 only"))) {
            // The section in column 1 moves to column 3 and the time in column 3 moves to column
            // 5. Clearing the code and title makes the row continue PHL100Y1, which a previous row
            // must already have set in context.course.
            row[5] = row[3];
            row[3] = row[1];
            row[0].clear();
            row[1].clear();
            row[2].clear();
        }
        // A filled code cell starts a new course: the previous activity is closed before the code
        // and title are added. Rows with an empty code continue the current course.
        if (!row[0].empty()) {
            context.course = row[0] + row[1];
            stream.close_activity();
            stream.add_code(context.course);
            stream.add_title(row[2]);
        }
        // This check comes after the course header, so a course is still emitted even when its
        // first row has no meeting.
        if (has_no_meeting(row))
            continue;
        const std::string instructor = row.size() >= 8 ? row[7] : "TBA";
        // context.section persists across rows, so continuation rows with an empty section cell
        // still match the CHM247H1F/L5101 correction, and their timeslots go to the section last
        // added.
        if (!row[3].empty())
            context.section = row[3];
        // One section's times are published wrongly.
        if (contains(context.course, "CHM247H1F") && contains(context.section, "L5101"))
            row[5] = "W6-10\tR6-9";
        if (!row[3].empty()) {
            stream.add_section(row[3]);
            stream.add_instructor(instructor);
        }
        for (const auto& piece : artsci_timeslot_pieces(row[5]))
            stream.add_timeslots(piece);
    }
}

void ArtsciParserBase::parse_seminar_table(const table_rows& rows, inventory_token_stream& stream) const {
    // Holds the last session code seen, code plus session letter; every section row needs one
    // before it.
    std::string context;
    for (const auto& row : rows) {
        if (row.empty())
            continue;
        // Only the first cell is trimmed; the title, time and instructor cells are used as they
        // are.
        const std::string_view first = trim(row.front());
        if (const auto code = leading_session_code(first)) {
            context = *code;
            continue;
        }
        if (!is_section_code(first))
            continue;
        if (context.empty())
            throw vorel::mediator::error_t("Invalid seminar course table",
                                           "No course code in context when parsing section code",
                                           "parse_seminar_table");
        if (row.size() < 6 || contains(row[3], "TBA"))
            continue;
        // Each section row becomes an activity of its own: the session code and title are added
        // again for every section of the same course, and the instructor comes after the
        // timeslots.
        stream.close_activity();
        stream.add_code(context);
        stream.add_title(row[1]);
        stream.add_section(first);
        for (const auto& piece : seminar_timeslot_pieces(row[3]))
            stream.add_timeslots(piece);
        stream.add_instructor(row[5]);
    }
}

} // namespace kestrix::detail
