#include "parsers/artsci_fall_winter_parser.hpp"
#include "parsers/engineering_parser.hpp"
#include "parsers/timetable_data_parser.hpp"

#include "core/parsers/token_text.hpp"
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory_token_stream.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kestrix::detail;
using kestrix::test::token_texts;

namespace {

// The parsers below have their tables at hand and download nothing.
const faculty_pages no_pages{};

ProgressTrackerT silent_tracker() {
    return ProgressTrackerT(std::function<void(double)>([](double) {}));
}

// A parser of fixed tables that records what parse_table receives and adds a
// course per table, with a section only for tables whose name says so.
class recording_parser : public TimetableDataParser {
public:
    explicit recording_parser(table_map tables) : tables_(std::move(tables)) {}

    table_map obtain_tables(const faculty_pages&, ProgressTrackerT& tracker) const override {
        tracker.BeginSubtasks(1);
        tracker.CompleteSubtask();
        tracker.EndSubtasks();
        return tables_;
    }

    void parse_table(const std::string& name, const table_rows& rows, inventory_token_stream& stream,
                     parse_context&) const override {
        seen.emplace_back(name, rows);
        stream.close_activity();
        stream.add_code("ABC10" + std::to_string(seen.size()) + "H1F");
        stream.add_title(name);
        if (name.find("with section") != std::string::npos) {
            stream.add_section("L0101");
            stream.add_timeslots("M10");
        }
    }

    mutable std::vector<std::pair<std::string, table_rows>> seen;

private:
    table_map tables_;
};

TEST(TimetableDataParserParse, TablesInKeyOrderAsCleanedRows) {
    const recording_parser parser({
        {"Department 2", "<table><tr><th>Head</th></tr><tr><td><b>W6-9</b>pm&amp;</td><td>(Fall)</td></tr></table>"},
        {"Department 10 with section", "<table><tr><td>a&nbsp;b</td></tr></table>"},
        {"Department 1", "<table></table>"},
    });
    const artsci_faculty_logic rules;
    auto tracker = silent_tracker();
    const auto stream = parser.parse(rules, no_pages, tracker);

    ASSERT_EQ(parser.seen.size(), 3u);
    EXPECT_EQ(parser.seen[0].first, "Department 1");
    EXPECT_EQ(parser.seen[1].first, "Department 10 with section");
    EXPECT_EQ(parser.seen[2].first, "Department 2");
    EXPECT_TRUE(parser.seen[0].second.empty());
    EXPECT_EQ(parser.seen[1].second, (table_rows{{"ab"}}));
    EXPECT_EQ(parser.seen[2].second, (table_rows{{}, {"W6-9&", " "}}));

    // The first course closes when the second begins, the third at the end:
    // only the course with a section stays.
    EXPECT_EQ(token_texts(stream), (std::vector<std::string>{"code ABC102H1F", "title Department 10 with section",
                                                             "section L0101", "timeslots M10"}));
    EXPECT_DOUBLE_EQ(tracker.progress(), 1.0);
}

// The fall/winter parser over fixed pages instead of a faculty site.
class fixed_artsci_parser : public ArtsciFallWinterParser {
public:
    explicit fixed_artsci_parser(table_map tables) : tables_(std::move(tables)) {}
    table_map obtain_tables(const faculty_pages&, ProgressTrackerT&) const override { return tables_; }

private:
    table_map tables_;
};

const std::string late_section_table =
    "<table><tr><td>CHM247H1</td><td>F</td><td>Chem</td><td>L5101</td><td></td><td>M10</td></tr></table>";
const std::string course_without_section_cell =
    "<table><tr><td>CHM247H1</td><td>F</td><td>Chem</td><td></td><td></td><td>T10</td></tr></table>";

TEST(ArtsciRememberedCodes, CarryAcrossTablesWithinOneParse) {
    // The second table's course row names no section: the section of the
    // first table is still the current one, so its times are corrected.
    const fixed_artsci_parser parser({{"a.html", late_section_table}, {"b.html", course_without_section_cell}});
    const artsci_faculty_logic rules;
    auto tracker = silent_tracker();
    EXPECT_EQ(token_texts(parser.parse(rules, no_pages, tracker)),
              (std::vector<std::string>{"code CHM247H1F", "title Chem", "section L5101", "instructor TBA",
                                        "timeslots W6-10", "timeslots R6-9", "code CHM247H1F", "title Chem",
                                        "timeslots W6-10", "timeslots R6-9"}));
}

TEST(ArtsciRememberedCodes, ForgottenAtTheStartOfTheNextParse) {
    const fixed_artsci_parser first({{"a.html", late_section_table}});
    const fixed_artsci_parser second({{"b.html", course_without_section_cell}});
    const artsci_faculty_logic rules;
    auto tracker = silent_tracker();
    first.parse(rules, no_pages, tracker);
    EXPECT_EQ(token_texts(second.parse(rules, no_pages, tracker)),
              (std::vector<std::string>{"code CHM247H1F", "title Chem", "timeslots T10"}));
}

class fixed_engineering_parser : public EngineeringParser {
public:
    explicit fixed_engineering_parser(table_map tables) : tables_(std::move(tables)) {}
    table_map obtain_tables(const faculty_pages&, ProgressTrackerT&) const override { return tables_; }

private:
    table_map tables_;
};

TEST(EngineeringRememberedCode, ForgottenAtTheStartOfTheNextParse) {
    // Without forgetting, the second parse would take its first row as a
    // further row of the last course of the first parse and lose the course.
    const fixed_engineering_parser parser(TimetableDataParser::table_map{
        {"Department 1", "<table><tr><th>Course</th></tr>"
                         "<tr><td>APS100H1F</td><td>LEC01</td><td></td><td>Mon</td><td>10:00</td>"
                         "<td>11:00</td></tr></table>"}});
    const engineering_faculty_logic rules;
    auto tracker = silent_tracker();
    const auto expected = std::vector<std::string>{"code APS100H1F", "title ", "section L0101", "instructor ",
                                                   "timeslots M10-11"};
    EXPECT_EQ(token_texts(parser.parse(rules, no_pages, tracker)), expected);
    EXPECT_EQ(token_texts(parser.parse(rules, no_pages, tracker)), expected);
}

// A parser that runs a whole parse of another one while it obtains its own
// tables.
class parser_parsing_inside : public fixed_engineering_parser {
public:
    parser_parsing_inside(table_map tables, const TimetableDataParser& inner)
        : fixed_engineering_parser(std::move(tables)), inner_(inner) {}
    table_map obtain_tables(const faculty_pages& pages, ProgressTrackerT& tracker) const override {
        inner_result = token_texts(inner_.parse(inner_rules_, pages, tracker));
        return fixed_engineering_parser::obtain_tables(pages, tracker);
    }

    mutable std::vector<std::string> inner_result;

private:
    const TimetableDataParser& inner_;
    const engineering_faculty_logic inner_rules_;
};

TEST(EngineeringRememberedCode, AParseInsideAParseLeavesTheOuterOneAlone) {
    // The inner parse ends on the course the outer one begins with: were
    // the code shared, the outer parse would take its first row as a
    // further row of that course and lose the course.
    const TimetableDataParser::table_map tables{
        {"Department 1", "<table><tr><th>Course</th></tr>"
                         "<tr><td>APS100H1F</td><td>LEC01</td><td></td><td>Mon</td><td>10:00</td>"
                         "<td>11:00</td></tr></table>"}};
    const fixed_engineering_parser inner(tables);
    const parser_parsing_inside outer(tables, inner);
    const engineering_faculty_logic rules;
    auto tracker = silent_tracker();
    const auto expected = std::vector<std::string>{"code APS100H1F", "title ", "section L0101", "instructor ",
                                                   "timeslots M10-11"};
    EXPECT_EQ(token_texts(outer.parse(rules, no_pages, tracker)), expected);
    EXPECT_EQ(outer.inner_result, expected);
}

} // namespace
