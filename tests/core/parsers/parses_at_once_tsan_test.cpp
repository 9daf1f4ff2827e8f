// Page parses on two threads at once: each keeps what it remembers from row
// to row to itself, so both give the inventories they give one after the
// other. Built and run under ThreadSanitizer as well (label tsan).

#include "parsers/artsci_fall_winter_parser.hpp"
#include "parsers/engineering_parser.hpp"

#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"
#include "inventory/inventory_token_stream.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

using namespace kestrix::detail;
using kestrix::test::temp_dir;

namespace {

// A parser over tables at hand instead of a faculty site.
template <typename Parser>
class fixed_tables final : public Parser {
public:
    explicit fixed_tables(TimetableDataParser::table_map tables) : tables_(std::move(tables)) {}
    TimetableDataParser::table_map obtain_tables(const faculty_pages&, ProgressTrackerT&) const override {
        return tables_;
    }

private:
    TimetableDataParser::table_map tables_;
};

// A course number as codes write it: three digits, the first at most 5.
std::string number_text(unsigned number) {
    const std::string digits = std::to_string(number);
    return std::string(3 - digits.size(), '0') + digits;
}

std::string cells(std::initializer_list<std::string> texts) {
    std::string row = "<tr>";
    for (const auto& text : texts)
        row += "<td>" + text + "</td>";
    return row + "</tr>";
}

// Engineering tables of courses first, first + 1, ... (first + courses at
// most 600): every course meets on
// a second row that names no section, which continues the course of the row
// before it, across the tables too (a course's rows straddle each table end).
TimetableDataParser::table_map engineering_tables(unsigned first, unsigned courses) {
    TimetableDataParser::table_map tables;
    std::string table;
    unsigned number = 0;
    for (unsigned c = 0; c < courses; ++c) {
        const std::string code = "APS" + number_text(first + c) + "H1F";
        if (c % 50 == 0) {
            if (!table.empty())
                tables.emplace("Department " + std::to_string(++number), table + "</table>");
            table = "<table>" + cells({"Course", "Section"});
        }
        table += cells({code, "LEC01", "", "Mon", "9:00", "10:00", "", "", "Lee"});
        if (c % 50 == 49) {
            tables.emplace("Department " + std::to_string(++number), table + "</table>");
            table = "<table>" + cells({"Course", "Section"});
        }
        table += cells({code, "", "", "Wed", "14:00", "16:00", "", "", "Lee"});
    }
    tables.emplace("Department " + std::to_string(++number), table + "</table>");
    return tables;
}

// An Arts and Science table of courses first, first + 1, ..., the last of
// them CHM247H1F, whose section L5101 has its published times corrected only
// while the parse remembers both codes.
TimetableDataParser::table_map artsci_tables(unsigned first, unsigned courses) {
    std::string table = "<table>";
    for (unsigned c = 0; c < courses; ++c)
        table += cells({"ECO" + number_text(first + c) + "H1", "F", "Economics", "L0101", "", "T2"});
    table += cells({"CHM247H1", "F", "Chemistry", "L5101", "", "M10"});
    return {{"chm.html", table + "</table>"}};
}

// The inventory that a parse's tokens load into, in the inventory file format.
std::string parse_into_inventory(const TimetableDataParser& parser, const faculty_logic& rules, const temp_dir& dir) {
    ProgressTrackerT tracker(std::function<void(double)>([](double) {}));
    auto stream = parser.parse(rules, faculty_pages{}, tracker);
    inventory parsed("parsed.txt", dir.path(), nullptr);
    parsed.load(stream);
    std::ostringstream text;
    parsed.print(text);
    return text.str();
}

void expect_same_at_once(const TimetableDataParser& first, const TimetableDataParser& second,
                         const faculty_logic& rules) {
    temp_dir dir;
    dir.write("altwkexcept.txt", "");
    const std::string first_alone = parse_into_inventory(first, rules, dir);
    const std::string second_alone = parse_into_inventory(second, rules, dir);
    ASSERT_NE(first_alone, second_alone);

    std::string first_at_once, second_at_once;
    std::latch start(2);
    std::thread other([&] {
        start.arrive_and_wait();
        second_at_once = parse_into_inventory(second, rules, dir);
    });
    start.arrive_and_wait();
    first_at_once = parse_into_inventory(first, rules, dir);
    other.join();

    EXPECT_EQ(first_at_once, first_alone);
    EXPECT_EQ(second_at_once, second_alone);
}

TEST(ParsesAtOnce, EngineeringParsesKeepTheirCoursesApart) {
    const fixed_tables<EngineeringParser> first(engineering_tables(0, 300));
    const fixed_tables<EngineeringParser> second(engineering_tables(300, 300));
    expect_same_at_once(first, second, engineering_faculty_logic());
}

TEST(ParsesAtOnce, ArtsciParsesKeepTheirCodesApart) {
    const fixed_tables<ArtsciFallWinterParser> first(artsci_tables(0, 240));
    const fixed_tables<ArtsciFallWinterParser> second(artsci_tables(300, 240));
    expect_same_at_once(first, second, artsci_faculty_logic());
}

} // namespace
