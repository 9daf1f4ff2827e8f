#pragma once
// Draws one page of a decoded timetable (one term, or one week of a term) as
// a weekly grid: a header row with "Time" and the weekdays, a row per half
// hour from 8:30 to 22:00, and a block in the course's colour per meeting,
// labelled with the course code, the section codes and the instructors.

#include "kestrix-ui/timetable_drawer.hpp"

class wxDC;

namespace kestrix::detail {
struct timetable_page;
}

namespace kestrix_ui::detail {

inline constexpr int row_height = 35;
inline constexpr int column_width = 90;
/// Half-hour rows below the header: 8:30 (row 1) to 21:30 (row 27).
inline constexpr int grid_rows = 27;
/// The time column and Monday to Friday.
inline constexpr int grid_columns = 6;
inline constexpr int canvas_width = grid_columns * column_width;   // 540
inline constexpr int canvas_height = row_height * (grid_rows + 1); // 980

/// Shown instead of the grid when a configuration has no timetable.
inline constexpr const char* no_timetable_message =
    "There are no timetables without conflicts for the current configuration";

/// Draws page on dc (already prepared for any scrolling) with the dc's
/// current font, or only the no-timetable message when page is null. Every
/// course of the page must have a colour in colours; a missing one is an
/// internal error (error_t "unexpected", source "must_find"). A meeting
/// whose length is not positive is not drawn. A block label that would touch
/// or cross the block's outline is drawn smaller, down to 6 points, and ends
/// in an ellipsis when even that is too wide, so it stays inside its block.
void DrawTimetablePage(wxDC& dc, const kestrix::detail::timetable_page* page, const colour_map& colours);

} // namespace kestrix_ui::detail
