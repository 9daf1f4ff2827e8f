// The colours of the courses and the drawing of one timetable page, checked
// pixel by pixel on a memory DC.
#include "course_load_files.hpp"

#include "kestrix-ui/timetable_drawer.hpp"
#include "kestrix-ui/timetable_painter.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/decoded_timetable.hpp"
#include "vorel/core/error.hpp"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace kestrix::gui_test;
using kestrix::detail::timetable_cell;
using kestrix::detail::timetable_entry;
using kestrix::detail::timetable_page;
using kestrix_ui::detail::colour;
using kestrix_ui::detail::colour_map;
namespace ui = kestrix_ui::detail;

namespace {

// The page as the display draws it, on a white canvas of the page's size.
wxImage Draw(const timetable_page* page, const colour_map& colours) {
    // A 24-bit bitmap is used so each pixel reads back as exact RGB. The DC lives in an inner
    // block because wxWidgets needs the bitmap released from a memory DC before ConvertToImage
    // uses it.
    wxBitmap bitmap(ui::canvas_width, ui::canvas_height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(*wxNORMAL_FONT);
        ui::DrawTimetablePage(dc, page, colours);
    }
    return bitmap.ConvertToImage();
}

// There is no bounds check, so callers keep x and y inside the canvas.
colour At(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }

constexpr colour white{255, 255, 255};
constexpr colour black{0, 0, 0};
// The channel value is 240 rather than 255 because spread_colours uses 240 as its top level;
// spread_colours(1) is exactly this red.
constexpr colour red{240, 0, 0};
constexpr colour blue{0, 0, 240};

// Pixels of a rectangle for which pred holds.
int Count(const wxImage& image, const wxRect& area, const std::function<bool(colour)>& pred) {
    // Both edges are inclusive: wxRect's GetBottom is top + height - 1 and GetRight is left +
    // width - 1.
    int found = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (pred(At(image, x, y)))
                ++found;
    return found;
}

// The same, leaving out the grid lines (2 pixels wide, centred on multiples
// of 35 down and 90 across).
int CountOffGrid(const wxImage& image, const wxRect& area, const std::function<bool(colour)>& pred) {
    int found = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (y % 35 != 34 && y % 35 != 0 && x % 90 != 89 && x % 90 != 0 && pred(At(image, x, y)))
                ++found;
    return found;
}

// The width of the small italic font the block labels start from.
int SmallTextWidth(const std::string& text) {
    wxBitmap probe(10, 10, 24);
    wxMemoryDC dc(probe);
    wxFont small = *wxNORMAL_FONT;
    // The font is one point smaller and italic; tests compare this width with ui::column_width to
    // be sure a label really overflows or fits.
    small.SetPointSize(small.GetPointSize() - 1);
    small.SetStyle(wxFONTSTYLE_ITALIC);
    dc.SetFont(small);
    return dc.GetTextExtent(wxString::FromUTF8(text)).x;
}

timetable_page OnePage(std::vector<timetable_entry> entries) {
    timetable_page page;
    page.entries = std::move(entries);
    return page;
}

timetable_entry Entry(const std::string& code, std::vector<timetable_cell> cells, const std::string& sections = "L0101",
                      const std::string& instructors = "", const std::string& short_forms = "") {
    // Aggregate order: code, sections, instructors, short forms, cells.
    return {code, sections, instructors, short_forms, std::move(cells)};
}

// A cell on day (0 = Monday) from hour:minutes for half_hours.
timetable_cell Cell(int day, int hour, int minutes, int half_hours) { return {day, hour, minutes == 30, half_hours}; }

// A cell's block: x = 90 + 90 * day, y = 35 + 35 * (half hours from 8:30).
wxRect Block(const timetable_cell& cell) {
    // 2 * hour + half - 17 counts half hours from 8:30, so 8:30 gives 0 and y = 35. Monday 8:30
    // for two half hours is then (90, 35, 90, 70), and Friday 21:00 gives 25, so y = 910.
    return {90 + 90 * cell.day, 35 + 35 * (2 * cell.start_hour + (cell.start_half ? 1 : 0) - 17), 90,
            35 * cell.length};
}
// The inside of a cell's block, 3 pixels clear of its outline.
wxRect Inside(const timetable_cell& cell) { return Block(cell).Deflate(3); }

bool IsLevel(std::uint8_t value, std::initializer_list<int> levels) {
    return std::find(levels.begin(), levels.end(), value) != levels.end();
}

} // namespace

// For n colours the test expects the fewest levels k per channel with k * k * k >= n, spaced
// evenly from 0 to 240. So 2 to 8 courses use {0, 240}, 9 to 27 use {0, 120, 240}, and 28 to 64
// use four levels.
TEST(CourseColours, ACubeLevelPerChannelForUpToK3CoursesAllDistinct) {
    EXPECT_TRUE(ui::spread_colours(0).empty()) << "no courses, no colours (and no endless loop)";
    EXPECT_EQ(ui::spread_colours(1), std::vector<colour>{red});
    struct Case {
        unsigned from, to;
        std::initializer_list<int> levels;
    };
    for (const Case& c : {Case{2, 8, {0, 240}}, Case{9, 27, {0, 120, 240}}, Case{28, 64, {0, 80, 160, 240}}}) {
        for (unsigned n = c.from; n <= c.to; ++n) {
            SCOPED_TRACE(n);
            const auto colours = ui::spread_colours(n);
            ASSERT_EQ(colours.size(), n);
            // The colours are distinct only if the set built from them is as large as the list.
            EXPECT_EQ(std::set<colour>(colours.begin(), colours.end()).size(), n);
            for (const colour& each : colours)
                EXPECT_TRUE(IsLevel(each.red, c.levels) && IsLevel(each.green, c.levels) &&
                            IsLevel(each.blue, c.levels));
        }
    }
}

TEST(CourseColours, ShuffleDealsTheSameColoursInAnotherOrder) {
    const auto spread = ui::spread_colours(27);
    // Fixed seeds keep the test deterministic; the two inequalities below hold for these seeds and
    // need rechecking if the seeds change.
    std::mt19937 first(1), second(2);
    auto a = spread, b = spread;
    ui::shuffle_colours(a, first);
    ui::shuffle_colours(b, second);
    EXPECT_NE(a, b);
    EXPECT_NE(a, spread);
    // Once sorted, each shuffle must equal the sorted spread: the same colours, each appearing
    // once.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    auto sorted = spread;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(a, sorted);
    EXPECT_EQ(b, sorted);
}

// Each selected configuration must use exactly the colours of spread_colours(3), so each is
// expected to hold three courses. Every course code in it gets a colour, and no other code does.
TEST(CourseColours, DrawerGivesEachCourseOfTheConfigurationOneOfTheSpreadColours) {
    const ShownCourseLoad shown(three_configurations);
    const auto& load = shown.load();
    for (unsigned set = 0; set < load.GetSelectedConfigurationCount(); ++set) {
        const ui::timetable_drawer drawer(load, set);
        std::set<std::string> codes;
        for (const auto& choice : load.DescribeSelectedConfiguration(set).sessions)
            codes.insert(choice.first);
        std::set<std::string> coloured;
        std::set<colour> used;
        for (const auto& [code, each] : drawer.colours()) {
            coloured.insert(code);
            used.insert(each);
        }
        EXPECT_EQ(coloured, codes);
        const auto spread = ui::spread_colours(3);
        EXPECT_EQ(used, std::set<colour>(spread.begin(), spread.end()));
    }
    // A single course is red.
    const ShownCourseLoad one("CLD3\ncourses_artsci.txt\tPHY131H1F\n");
    // The map is keyed PHY131H1, although the file line reads PHY131H1F.
    EXPECT_EQ(ui::timetable_drawer(one.load(), 0).colours(), (colour_map{{"PHY131H1", red}}));
}

TEST(TimetablePainting, MondayMorningMeetingIsTheRectangleBelowItsRowsInItsColour) {
    const auto page = OnePage({Entry("CHM247H1", {Cell(0, 8, 30, 2)})});
    const wxImage image = Draw(&page, {{"CHM247H1", red}});
    // (90, 35, 90, 70): filled inside, outlined on its edges, nothing of it
    // outside.
    for (const wxPoint inside : {wxPoint(93, 38), wxPoint(177, 38), wxPoint(93, 102), wxPoint(177, 102)})
        EXPECT_EQ(At(image, inside.x, inside.y), red) << inside.x << "," << inside.y;
    // The outline is black on the block's four edge lines: y 35 and 104, x 90 and 179.
    for (const wxPoint edge : {wxPoint(120, 35), wxPoint(120, 104), wxPoint(90, 60), wxPoint(179, 60)})
        EXPECT_EQ(At(image, edge.x, edge.y), black) << edge.x << "," << edge.y;
    for (const wxPoint outside : {wxPoint(120, 30), wxPoint(120, 108), wxPoint(86, 60), wxPoint(184, 60)})
        EXPECT_NE(At(image, outside.x, outside.y), red) << outside.x << "," << outside.y;
    // The red count on the whole canvas must equal the count in the 88 by 68 rectangle one pixel
    // inside the outline, so no red lands elsewhere.
    EXPECT_EQ(Count(image, wxRect(0, 0, ui::canvas_width, ui::canvas_height), [](colour c) { return c == red; }),
              Count(image, wxRect(91, 36, 88, 68), [](colour c) { return c == red; }))
        << "the course colour only inside the block";
}

TEST(TimetablePainting, FridayMeetingEndingAtTenReachesTheBottomOfTheCanvas) {
    const auto page = OnePage({Entry("CHM247H1", {Cell(4, 21, 0, 2)})});
    const wxImage image = Draw(&page, {{"CHM247H1", red}});
    // Friday's column is 450-540; 21:00 is row 26, y = 910.
    EXPECT_EQ(At(image, 470, 913), red);
    // canvas_height - 3 is still filled and canvas_height - 1 is black, so the block, spanning 910
    // + 70 = 980 rows down, ends exactly at the canvas's bottom.
    EXPECT_EQ(At(image, 470, ui::canvas_height - 3), red);
    EXPECT_EQ(At(image, 470, ui::canvas_height - 1), black) << "the outline on the canvas's last row";
    // y = 906 lies above the block's top edge at 910.
    EXPECT_NE(At(image, 470, 906), red);
}

TEST(TimetablePainting, GridHeaderAndTimeColumnFrameEveryPage) {
    const auto page = OnePage({});
    const wxImage image = Draw(&page, {});
    // x = 45 is the middle of the time column; std::min keeps the outermost lines, which lie on
    // the canvas's far edges, within the image.
    for (int row = 0; row <= 28; ++row)
        EXPECT_EQ(At(image, 45, std::min(row * 35, ui::canvas_height - 1)), black) << "row line " << row;
    for (int column = 0; column <= 6; ++column)
        EXPECT_EQ(At(image, std::min(column * 90, ui::canvas_width - 1), 500), black) << "column line " << column;
    const auto dark = [](colour c) { return c.red < 128 && c.green < 128 && c.blue < 128; };
    // Text in the header cells and beside each row's time.
    for (int column = 0; column < 6; ++column)
        EXPECT_GT(Count(image, wxRect(column * 90 + 3, 3, 84, 29), dark), 0) << "header " << column;
    for (int row = 1; row <= 27; ++row)
        EXPECT_GT(Count(image, wxRect(3, row * 35 + 3, 84, 29), dark), 0) << "time of row " << row;
    EXPECT_EQ(Count(image, wxRect(93, 38, 84, 29), dark), 0) << "an empty cell stays empty";
}

TEST(TimetablePainting, TextIsBlackOnLightBlocksAndWhiteOnDarkOnes) {
    // 240 + 0 + 0 / 2 is not below 200: black; 0 + 0 + 240 / 2 is: white.
    const auto monday = Cell(0, 10, 0, 2), tuesday = Cell(1, 10, 0, 2);
    const auto page = OnePage({Entry("CHM247H1", {monday}, "L0101", "Smith, J.", "Smith"),
                               Entry("PHY131H1", {tuesday}, "L0101", "Lee, C.", "Lee")});
    const wxImage image = Draw(&page, {{"CHM247H1", red}, {"PHY131H1", blue}});
    const auto dark = [](colour c) { return c.red < 100 && c.green < 100 && c.blue < 100; };
    const auto light = [](colour c) { return c.red > 150 && c.green > 150; };
    // Neither predicate matches the block fills themselves: red (240, 0, 0) is not dark and has no
    // green, and blue has neither red nor green. So only text pixels are counted.
    EXPECT_GT(Count(image, Inside(monday), dark), 20);
    EXPECT_EQ(Count(image, Inside(monday), light), 0);
    EXPECT_GT(Count(image, Inside(tuesday), light), 20);
    EXPECT_EQ(Count(image, Inside(tuesday), dark), 0);
}

TEST(TimetablePainting, InstructorsTooWideForTheColumnAreShownByTheirShortForms) {
    const auto drawn = [](const std::string& instructors, const std::string& short_forms) {
        // Every call draws the same Wednesday 13:00 block of three half hours, so the images
        // differ only by the label.
        const auto page = OnePage({Entry("CHM247H1", {Cell(2, 13, 0, 3)}, "L0101", instructors, short_forms)});
        return Draw(&page, {{"CHM247H1", red}});
    };
    const auto same = [](const wxImage& a, const wxImage& b) {
        // Compares the raw RGB data, width * height * 3 bytes; both images come from Draw, so
        // their sizes match.
        return std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    const std::string wide = "Lee, Christopher/Roe, Bartholomew-James";
    // These are preconditions on the font: the full text must overflow the column and the short
    // forms must fit, or the comparisons below prove nothing.
    ASSERT_GT(SmallTextWidth(wide), ui::column_width);
    ASSERT_LE(SmallTextWidth("Lee/Roe"), ui::column_width);
    // Wide: drawn exactly as if the short forms were the text.
    EXPECT_TRUE(same(drawn(wide, "Lee/Roe"), drawn("Lee/Roe", "")));
    // Narrow: the full text.
    EXPECT_FALSE(same(drawn("Lee, C.", "Lee"), drawn("Lee", "")));
}

TEST(TimetablePainting, LongLabelsStayInsideTheirBlock) {
    // A merged section list, and a long instructor surname, each wider than
    // the column in the small font.
    const std::string sections = "L0101/L0201/L5101";
    ASSERT_GT(SmallTextWidth(sections), ui::column_width) << "the test needs labels that overflow";
    ASSERT_GT(SmallTextWidth("Featherstonehaugh-Abernathy"), ui::column_width);
    // Both cells are on Wednesday, x 270 to 359; 10:00 starts at y = 140 and 14:00 at y = 420.
    const auto morning = Cell(2, 10, 0, 2), afternoon = Cell(2, 14, 0, 3);
    const auto page = OnePage({Entry("CHM247H1", {morning}, sections),
                               Entry("PHY131H1", {afternoon}, "T0101/T0201/T0301/T0401",
                                     "Featherstonehaugh-Abernathy, Q.", "Featherstonehaugh-Abernathy")});
    // Both courses get the same light yellow, so ink, being dark in red and green, matches text
    // and lines but never the block's fill.
    const colour yellow{240, 240, 0};
    const wxImage image = Draw(&page, {{"CHM247H1", yellow}, {"PHY131H1", yellow}});
    const auto ink = [](colour c) { return c.red < 128 && c.green < 128; };
    for (const auto& cell : {morning, afternoon}) {
        const wxRect block = Block(cell);
        SCOPED_TRACE(block.y);
        // Tuesday's and Thursday's cells beside the block hold no text...
        EXPECT_EQ(CountOffGrid(image, wxRect(block.x - 90, block.y, 90, block.height), ink), 0);
        EXPECT_EQ(CountOffGrid(image, wxRect(block.x + 90, block.y, 90, block.height), ink), 0);
        // ... and inside, none touches the outline (2 pixels on each edge).
        EXPECT_EQ(Count(image, wxRect(block.x + 1, block.y + 2, 1, block.height - 4), ink), 0);
        EXPECT_EQ(Count(image, wxRect(block.GetRight() - 2, block.y + 2, 1, block.height - 4), ink), 0);
    }
    // The three sections, smaller, are all there: their line, below the
    // block's middle, is nearly as wide as the block.
    const wxRect block = Block(morning);
    // For the morning block (270, 140, 90, 70), this line covers x 272 to 357 and y 177 to 204.
    const wxRect line(block.x + 2, block.y + block.height / 2 + 2, 86, 28);
    // The bounds start inverted so the first ink pixel sets both; with no ink at all, right - left
    // stays -85 and the check fails.
    int left = line.GetRight(), right = line.GetLeft();
    for (int y = line.GetTop(); y <= line.GetBottom(); ++y)
        for (int x = line.GetLeft(); x <= line.GetRight(); ++x)
            if (ink(At(image, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The ink must span more than 70 of the line's 86 pixels.
    EXPECT_GT(right - left, 70);
}

TEST(TimetablePainting, MeetingsThatDoNotEndAfterTheyStartDrawNothing) {
    struct Case {
        const char* name;
        int length;
    };
    // Monday's cell starts at 10:00, y = 140, with each bad length, and Wednesday's valid block is
    // drawn alongside for contrast.
    for (const Case& c : {Case{"ends as it starts", 0}, Case{"ends before it starts", -2}}) {
        SCOPED_TRACE(c.name);
        const auto wednesday = Cell(2, 10, 0, 2);
        const auto page = OnePage({Entry("CHM247H1", {Cell(0, 10, 0, c.length), wednesday})});
        const wxImage image = Draw(&page, {{"CHM247H1", red}});
        const auto filled = [](colour x) { return x == red; };
        EXPECT_GT(Count(image, Inside(wednesday), filled), 0);
        // Red appears only within Wednesday's block, so the Monday cell drew no fill.
        EXPECT_EQ(Count(image, wxRect(0, 0, ui::canvas_width, ui::canvas_height), filled),
                  Count(image, Block(wednesday), filled))
            << "Wednesday's is the only block";
        // Monday from 8:30 to 11:30: grid lines only, no label.
        EXPECT_EQ(Count(image, wxRect(93, 38, 84, 29), [](colour x) { return x != white; }), 0);
        EXPECT_EQ(Count(image, wxRect(93, 38 + 35 * 2, 84, 29), [](colour x) { return x != white; }), 0);
    }
}

TEST(TimetablePainting, PageWithoutTimetableShowsOnlyTheMessage) {
    // DrawTimetablePage accepts a null page pointer.
    const wxImage image = Draw(nullptr, {});
    const auto ink = [](colour c) { return c != white; };
    // The message's line from y = 50, nothing else: no grid, no header.
    EXPECT_GT(Count(image, wxRect(0, 50, ui::canvas_width, 20), ink), 100);
    EXPECT_EQ(Count(image, wxRect(0, 0, ui::canvas_width, 50), ink), 0);
    EXPECT_EQ(Count(image, wxRect(0, 80, ui::canvas_width, ui::canvas_height - 80), ink), 0);
    // Centred: as much margin on the left as on the right, within a pixel
    // or two.
    int left = ui::canvas_width, right = 0;
    for (int y = 50; y < 70; ++y)
        for (int x = 0; x < ui::canvas_width; ++x)
            if (ink(At(image, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The left margin is left and the right margin is canvas_width - 1 - right.
    EXPECT_NEAR(left, ui::canvas_width - 1 - right, 3);
}

TEST(TimetablePainting, CourseWithoutColourIsAnInternalError) {
    const auto page = OnePage({Entry("CHM247H1", {Cell(0, 10, 0, 2)})});
    try {
        // The map holds only PHY131H1, so drawing CHM247H1 must throw error_t with message
        // "unexpected" and source "must_find".
        Draw(&page, {{"PHY131H1", red}});
        // Reached only if Draw returned normally.
        FAIL() << "drawn without a colour";
    } catch (const vorel::mediator::error_t& error) {
        EXPECT_EQ(error.message(), "unexpected");
        EXPECT_EQ(error.source(), "must_find");
    }
}
