// Downloading the faculty pages: department lists, department pages and the
// Engineering pages, from a real server on 127.0.0.1.
#include "faculty_site.hpp"

#include "parsers/artsci_fall_winter_parser.hpp"
#include "parsers/artsci_summer_parser.hpp"
#include "parsers/engineering_parser.hpp"
#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kestrix::detail;
using kestrix::test::file_server;
using kestrix::test::temp_dir;
namespace vm = vorel::mediator;

namespace {

// Wraps text in a one-cell table. Tests compare extracted tables with this exact string, so a
// parser must return the markup from <table> to </table> with nothing around it.
std::string table(const std::string& text) {
    return "<table><tr><td>" + text + "</td></tr></table>";
}

// Each test gets a fresh directory served over HTTP. Members are built in declaration order: dir
// exists before server takes its path, and server is listening before pages asks it for the four
// addresses (winter and summer folders, then the two Engineering pages).
class FacultyPages : public testing::Test {
protected:
    // Creates the folders behind those addresses; page() writes files under them, relative to dir.
    FacultyPages() {
        for (const auto* folder : {"winter", "summer"})
            std::filesystem::create_directories(dir / "artsci" / folder);
        std::filesystem::create_directories(dir / "eng");
    }

    void page(const std::string& path, const std::string& text) { dir.write(path, text); }

    /// A tracker that records every reported fraction.
    ProgressTrackerT tracker{std::function<void(double)>([this](double value) { reports.push_back(value); })};
    // Filled by the tracker's callback in call order. The lambda only touches it when called,
    // which is after construction.
    std::vector<double> reports;

    temp_dir dir;
    file_server server{dir.path()};
    const faculty_pages pages = faculty_pages::with_default_client(
        {server.url("/artsci/winter/"), server.url("/artsci/summer/"), server.url("/eng/fall.html"),
         server.url("/eng/winter.html")});
};

TEST_F(FacultyPages, ArtsciDepartmentPagesFromTheList) {
    page("artsci/winter/sponsors.htm",
         "<ul><li><a href=\"chm.html\">Chemistry</a></li>\n"
         "<li><a href=psy.htm>Psychology</a></li>\n"
         "<li><a href=\"fphe.html\">Physical Education</a></li>\n"
         "<li><a href=\"arc.html\">Architecture</a></li>\n"
         "<li><a href=\"ctep.html\">Teacher Education</a></li>\n"
         "<li><a href=\"Intensive.html\">Intensive</a></li>\n"
         "<li><a href=\"notes.pdf\">Notes</a></li>\n"
         "<li><a href=\"chm.HTML\">Upper case</a></li>\n"
         "<li><a href=\"chm.html\">Again</a></li></ul>\n"
         "<a href=\"other.html\">Not a list item</a>");
    page("artsci/winter/chm.html", "<h1>CHM</h1>" + table("chm") + table("legend"));
    page("artsci/winter/psy.htm", table("psy"));
    page("artsci/winter/fpeh.html", table("fpeh"));
    page("artsci/winter/arcla.html", "<TABLE border=1><tr><td>arcla</td></tr></TABLE>");
    page("artsci/winter/ctep.html", "<p>No timetable here.</p>");

    const ArtsciFallWinterParser parser;
    // Three subtasks scale the reported fractions to the first third of the job, so five of eight
    // names give 5/8/3 ≈ 0.208.
    tracker.BeginSubtasks(3);
    const auto tables = parser.obtain_tables(pages, tracker);
    // The list's fphe.html and arc.html come back as fpeh.html and arcla.html. Several links add
    // no entry of their own: ctep.html, Intensive.html, notes.pdf, the upper-case and repeated chm
    // links, and the link outside a list item. Only the first table of chm.html is kept.
    const TimetableDataParser::table_map expected = {
        {"arcla.html", "<TABLE border=1><tr><td>arcla</td></tr></TABLE>"},
        {"chm.html", table("chm")},
        {"fpeh.html", table("fpeh")},
        {"psy.htm", table("psy")},
    };
    EXPECT_EQ(tables, expected);
    // Eight linked names, five of them downloaded, in a third of the job.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_DOUBLE_EQ(reports.back(), 5.0 / 8 / 3);
    // The call returns with the tracker at depth one.
    EXPECT_EQ(tracker.depth(), 1u);
}

TEST_F(FacultyPages, SummerListTakesLinksAsWritten) {
    // The unquoted eco.html is fetched and the quoted link is skipped, so no ant.html page has to
    // exist.
    page("artsci/summer/deptlist.html", "<li><a href=eco.html>Economics</a><li><a href=\"ant.html\">A</a>");
    page("artsci/summer/eco.html", table("eco"));
    const ArtsciSummerParser parser;
    // A quoted link keeps its quotes, which are not an ".html" extension.
    EXPECT_EQ(parser.obtain_tables(pages, tracker), (TimetableDataParser::table_map{{"eco.html", table("eco")}}));
}

// A list page without department links is an error naming the list's address, here the winter
// folder's sponsors.htm.
TEST_F(FacultyPages, ListWithoutDepartmentLinks) {
    page("artsci/winter/sponsors.htm", "<p>Closed for maintenance</p>");
    const ArtsciFallWinterParser parser;
    EXPECT_ERROR_T(parser.obtain_tables(pages, tracker), vm::parser_error_t,
                   "No departments found at " + server.url("/artsci/winter/sponsors.htm"), "unknown",
                   "obtain_tables");
}

// Unlike the previous case, links that are all skipped names give an empty map rather than an
// error.
TEST_F(FacultyPages, ListOfSkippedNamesOnlyGivesNoTables) {
    page("artsci/winter/sponsors.htm", "<li><a href=\"Intensive.html\">I</a><li><a href=\"x.pdf\">X</a>");
    const ArtsciFallWinterParser parser;
    EXPECT_TRUE(parser.obtain_tables(pages, tracker).empty());
}

// One page without a table fails the whole call, even though chm.html was fine.
TEST_F(FacultyPages, DepartmentPageWithoutTable) {
    page("artsci/winter/sponsors.htm", "<li><a href=\"chm.html\">C</a><li><a href=\"geo.html\">G</a>");
    page("artsci/winter/chm.html", table("chm"));
    page("artsci/winter/geo.html", "<p>Moved</p>");
    const ArtsciFallWinterParser parser;
    EXPECT_ERROR_T(parser.obtain_tables(pages, tracker), vm::parser_error_t, "Invalid input file: geo.html",
                   "File does not contain a table with timetable data", "operator()");
}

// The list links chm.html but no such page is written, so the server answers 404 and the error
// carries the page's address.
TEST_F(FacultyPages, MissingDepartmentPage) {
    page("artsci/winter/sponsors.htm", "<li><a href=\"chm.html\">C</a>");
    const ArtsciFallWinterParser parser;
    try {
        parser.obtain_tables(pages, tracker);
        ADD_FAILURE() << "no error";
    } catch (const vm::network_error_t& error) {
        EXPECT_EQ(error.message(), "Unable to download file " + server.url("/artsci/winter/chm.html"));
    }
}

// Nine fall tables and then two winter tables are numbered 1 to 11 in page order.
TEST_F(FacultyPages, EngineeringTablesNumberedOverBothPages) {
    std::string fall;
    for (int i = 1; i <= 9; ++i)
        fall += table("fall " + std::to_string(i));
    page("eng/fall.html", fall);
    page("eng/winter.html", "<p>first</p>" + table("winter 1") + "<p>x</p>" + table("winter 2"));
    const EngineeringParser parser;
    const auto tables = parser.obtain_tables(pages, tracker);
    ASSERT_EQ(tables.size(), 11u);
    EXPECT_EQ(tables.at("Department 1"), table("fall 1"));
    EXPECT_EQ(tables.at("Department 9"), table("fall 9"));
    EXPECT_EQ(tables.at("Department 10"), table("winter 1"));
    EXPECT_EQ(tables.at("Department 11"), table("winter 2"));
    // String order: the tenth table comes before the second.
    EXPECT_EQ(std::next(tables.begin(), 2)->first, "Department 11");
    // The fraction grows per page of the two, reaching 1.0 after winter; 1.0 then appears a second
    // time.
    EXPECT_EQ(reports, (std::vector<double>{0.5, 1.0, 1.0}));
}

// A page with no tables adds nothing, and numbering starts with the next page's tables.
TEST_F(FacultyPages, EngineeringPageWithoutTables) {
    page("eng/fall.html", "<p>Not yet published</p>");
    page("eng/winter.html", table("winter"));
    const EngineeringParser parser;
    EXPECT_EQ(parser.obtain_tables(pages, tracker), (TimetableDataParser::table_map{{"Department 1", table("winter")}}));
}

} // namespace
