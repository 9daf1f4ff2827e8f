// The messages about what a course load file names that the data no longer
// has, built once for every front end.
#include "kestrix/missing_entries.hpp"

#include "core/course_load/course_load_fixture.hpp"
#include "kestrix/course_load.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace kestrix::detail;
using namespace kestrix::test;

namespace {

// Heading for the offerings section. Like the courses heading below, it ends in a blank line, so
// the tab-indented entries start after an empty line.
const std::string offerings_part = "The following offerings could not be found in the current timetable data.\n"
                                   "Possibly these offerings were cancelled since the time the course load was "
                                   "saved.\n"
                                   "Configurations containing these offerings have been removed from the course "
                                   "load.\n\n";
const std::string courses_part = "The following courses could not be found in the current timetable data.\n"
                                 "Possibly these courses were cancelled since the time the course load was saved.\n"
                                 "These courses have been removed from the course load.\n\n";

// One table row: the name printed and used as the test suffix, the missing course and offering
// codes, and the exact text report() must return for them.
struct message_case {
    const char* name;
    std::vector<std::string> courses;
    std::vector<std::string> offerings;
    std::string expected;
};

// Lets gtest print a failing parameter as its case name rather than as raw bytes.
void PrintTo(const message_case& c, std::ostream* out) { *out << c.name; }

class MissingEntriesMessage : public testing::TestWithParam<message_case> {};

// Fills a fresh missing_entries straight from the row and compares the whole report text, so every
// newline and tab counts.
TEST_P(MissingEntriesMessage, ListsWhatWasLeftOut) {
    missing_entries entries;
    entries.courses = GetParam().courses;
    entries.offerings = GetParam().offerings;
    EXPECT_EQ(entries.report(), GetParam().expected);
}

// The rows pin down four things: no entries give an empty string; each code gets its own line
// starting with a tab; offerings come before courses; and one blank line separates the two
// sections. The name lambda turns each row's name into the test suffix, so names must stay unique
// and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingEntriesMessage,
    testing::Values(message_case{"Nothing", {}, {}, ""},
                    message_case{"CoursesOnly", {"PHY131H1", "HIS299H1_F_L0101"}, {},
                                 courses_part + "\tPHY131H1\n\tHIS299H1_F_L0101\n"},
                    message_case{"OfferingsOnly", {}, {"CHM247H1S"}, offerings_part + "\tCHM247H1S\n"},
                    message_case{"BothWithABlankLineBetween", {"PHY131H1"}, {"CHM247H1S", "ECO101H1F"},
                                 offerings_part + "\tCHM247H1S\n\tECO101H1F\n\n" + courses_part + "\tPHY131H1\n"}),
    [](const testing::TestParamInfo<message_case>& info) { return std::string(info.param.name); });

// Reads a saved file against a snapshot whose data lacks one offering and one course. Construction
// still succeeds with two selected courses, and what was dropped is collected in the passed
// missing_entries.
TEST(MissingEntries, ReadingGoesOnWithoutWhatIsMissing) {
    missing_entries missing;
    const CourseLoad load(fixture_snapshot("data_changed"), course_load_fixture("files/two_configurations.cld"),
                          [](const FileSaveStatus&) {}, missing);
    EXPECT_EQ(load.GetSelectedCourseCount(), 2u);
    EXPECT_EQ(missing.report(), offerings_part + "\tCHM247H1S\n\n" + courses_part + "\tPHY131H1\n");
    // clear() empties both lists, and after it empty() reports true.
    missing.clear();
    EXPECT_TRUE(missing.empty());
}

} // namespace
