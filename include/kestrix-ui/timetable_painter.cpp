#include "kestrix-ui/timetable_painter.hpp"

#include "kestrix/decoded_timetable.hpp"
#include "vorel/core/must_find.hpp"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <algorithm>
#include <array>
#include <string>

namespace kestrix_ui::detail {

namespace {

constexpr int smallest_label_points = 6;
// Room kept between a label and each side of its block, whose outline is 2
// pixels wide.
constexpr int label_margin = 3;

wxString ToWx(const std::string& text) {
    const wxString converted = wxString::FromUTF8(text);
    return converted.empty() && !text.empty() ? wxString::From8BitData(text.data(), text.size()) : converted;
}

// The start of grid row `row` (1 = 8:30) on a 12-hour clock without am/pm.
wxString RowTime(int row) {
    const int half_hours = 17 + (row - 1); // from midnight
    int hour = half_hours / 2;
    if (hour > 12)
        hour -= 12;
    return wxString::Format("%d:%s", hour, half_hours % 2 == 1 ? "30" : "00");
}

// Draws text with its top at top, centred in the column that begins at
// column_left.
void DrawCentred(wxDC& dc, const wxString& text, int column_left, int top) {
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, column_left + (column_width - extent.x) / 2, top);
}

// A block label: centred like DrawCentred, in the current font when it fits
// between the block's outlines; otherwise in smaller sizes of it, kept
// centred on the same line, and cut with an ellipsis when even the smallest
// size is too wide.
void DrawLabel(wxDC& dc, const wxString& text, int column_left, int top) {
    const int room = column_width - 2 * label_margin;
    const wxSize extent = dc.GetTextExtent(text);
    if (extent.x <= room) {
        dc.DrawText(text, column_left + (column_width - extent.x) / 2, top);
        return;
    }
    const wxFont original = dc.GetFont();
    wxFont smaller = original;
    wxSize fitted = extent;
    while (fitted.x > room && smaller.GetPointSize() > smallest_label_points) {
        smaller.SetPointSize(smaller.GetPointSize() - 1);
        dc.SetFont(smaller);
        fitted = dc.GetTextExtent(text);
    }
    wxString shown = text;
    if (fitted.x > room) {
        shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, room);
        fitted = dc.GetTextExtent(shown);
    }
    dc.DrawText(shown, column_left + (column_width - fitted.x) / 2, top + (extent.y - fitted.y) / 2);
    dc.SetFont(original);
}

void DrawGrid(wxDC& dc) {
    dc.SetPen(wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    for (int row = 0; row <= grid_rows + 1; ++row)
        dc.DrawLine(0, row * row_height, canvas_width, row * row_height);
    for (int column = 0; column <= grid_columns; ++column)
        dc.DrawLine(column * column_width, 0, column * column_width, canvas_height);

    static const std::array<const char*, grid_columns> headers{"Time",     "Monday",   "Tuesday",
                                                                "Wednesday", "Thursday", "Friday"};
    for (int column = 0; column < grid_columns; ++column) {
        const wxString text = headers[column];
        DrawCentred(dc, text, column * column_width, (row_height - dc.GetTextExtent(text).y) / 2);
    }
    for (int row = 1; row <= grid_rows; ++row) {
        const wxString text = RowTime(row);
        DrawCentred(dc, text, 0, row * row_height + (row_height - dc.GetTextExtent(text).y) / 2);
    }
}

void DrawEntry(wxDC& dc, const kestrix::detail::timetable_entry& entry, const colour_map& colours) {
    const colour& fill = vorel::mediator::must_find(colours, entry.activity_code, "unexpected");
    dc.SetBrush(wxBrush(wxColour(fill.red, fill.green, fill.blue), wxBRUSHSTYLE_SOLID));
    dc.SetTextForeground(fill.red + fill.green + fill.blue / 2 < 200 ? *wxWHITE : *wxBLACK);

    const wxString code = ToWx(entry.activity_code);
    const wxString sections = ToWx(entry.section_codes);
    const wxString instructors = ToWx(entry.instructors);
    for (const auto& cell : entry.cells) {
        // A meeting that does not end after it starts has no block.
        if (cell.length <= 0)
            continue;
        const int x = column_width + column_width * cell.day;
        const int y = row_height + row_height * (2 * cell.start_hour + (cell.start_half ? 1 : 0) - 17);
        const int h = row_height * cell.length;
        dc.DrawRectangle(x, y, column_width, h);
        const int mid = y + h / 2;
        const int t1 = dc.GetTextExtent(code).y;
        DrawLabel(dc, code, x, mid - 3 * t1 / 2);

        const wxFont normal = dc.GetFont();
        wxFont small = normal;
        small.SetPointSize(normal.GetPointSize() - 1);
        small.SetStyle(wxFONTSTYLE_ITALIC);
        small.SetWeight(wxFONTWEIGHT_NORMAL);
        dc.SetFont(small);
        const int t2 = dc.GetTextExtent(sections).y;
        if (!instructors.empty()) {
            DrawLabel(dc, sections, x, mid - t2 / 2);
            const bool fits = dc.GetTextExtent(instructors).x <= column_width;
            DrawLabel(dc, fits ? instructors : ToWx(entry.instructor_short_forms), x, mid + t2);
        } else {
            DrawLabel(dc, sections, x, mid + t2 / 2);
        }
        dc.SetFont(normal);
    }
    dc.SetTextForeground(*wxBLACK);
}

} // namespace

void DrawTimetablePage(wxDC& dc, const kestrix::detail::timetable_page* page, const colour_map& colours) {
    if (page == nullptr) {
        const wxString message = no_timetable_message;
        dc.DrawText(message, (canvas_width - dc.GetTextExtent(message).x) / 2, 50);
        return;
    }
    DrawGrid(dc);
    for (const auto& entry : page->entries)
        DrawEntry(dc, entry, colours);
}

} // namespace kestrix_ui::detail
