// kestrix-cli as a process: plan and generate, their reports as text and as
// JSON, saving and reopening course load files, showing and sorting
// timetables, and courses that a file names but the data no longer has.
#include "cli_fixture.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kestrix::test;

// MAT137Y1 (full year, 2 lectures x 2 tutorials, no clash among them) with
// CHM247H1 (fall: 1 lecture x 2 tutorials; spring: 1 x 1) and PHY131H1 (one
// section in either term): 4 x 2 x 1 = 8 and 4 x 1 x 1 = 4 timetables.
const std::vector<std::string> three_courses{"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1"};

// With no --configs and only two configurations, both are taken without asking. Their counts, 8
// and 4, match the arithmetic above, and the total line sums them to 12.
TEST_F(CliTest, PlanSelectsTheConfigurationsAndReportsTheirTimetables) {
    const auto result = cli(three_courses);
    EXPECT_EQ(result.status, 0);
    // without_timing replaces the run's time and speed with fixed words, so the rest of the report
    // can be compared exactly.
    EXPECT_EQ(without_timing(result.out), "Configuration 1: PHY131H1S CHM247H1F MAT137Y1Y: 8 timetables\n"
                                          "Configuration 2: CHM247H1S PHY131H1F MAT137Y1Y: 4 timetables\n"
                                          "Total: 12 timetables in T s (S timetables/s)\n");
    // No progress bar and no notes when standard error is not a terminal.
    EXPECT_EQ(result.err, "");
}

// Fixing CHM247H1 to the fall and PHY131H1 to the spring leaves only the first configuration, with
// its 8 timetables.
TEST_F(CliTest, PlanTakesTermHints) {
    auto result = cli({"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1", "--term", "CHM247H1=F", "--term",
                       "PHY131H1=S"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(without_timing(result.out), "Configuration 1: PHY131H1S CHM247H1F MAT137Y1Y: 8 timetables\n"
                                          "Total: 8 timetables in T s (S timetables/s)\n");

    // A course offered in one term only takes no hint.
    result = cli({"plan", "--courses", "MAT137Y1,HIS101H1", "--term", "HIS101H1=S"});
    // A failure exits with status 1 and writes nothing to standard output. The error line and the
    // function it came from go to standard error.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: The course HIS101H1 is not selected or not offered in both sessions!\n"
                          "Source: must_find_if\n");
}

TEST_F(CliTest, PlanSelectsTheListedConfigurationsInTheGivenOrder) {
    // Three courses offered in both terms: six configurations, which the
    // wizard would have the user choose from.
    auto result = cli({"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1,ECO101H1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(without_timing(result.out), "Configuration 1: PHY131H1F ECO101H1S CHM247H1F MAT137Y1Y: 8 timetables\n"
                                          "Configuration 2: PHY131H1S ECO101H1F CHM247H1F MAT137Y1Y: 8 timetables\n"
                                          "Configuration 3: PHY131H1S ECO101H1S CHM247H1F MAT137Y1Y: 8 timetables\n"
                                          "Configuration 4: CHM247H1S PHY131H1F ECO101H1F MAT137Y1Y: 4 timetables\n"
                                          "Configuration 5: CHM247H1S PHY131H1F ECO101H1S MAT137Y1Y: 4 timetables\n"
                                          "Configuration 6: CHM247H1S PHY131H1S ECO101H1F MAT137Y1Y: 4 timetables\n"
                                          "Total: 36 timetables in T s (S timetables/s)\n");

    // --configs 6,1 reports configuration 6 before 1 and keeps the original numbers as labels; the
    // total is 4 + 8 = 12.
    result = cli({"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1,ECO101H1", "--configs", "6,1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(without_timing(result.out), "Configuration 6: CHM247H1S PHY131H1S ECO101H1F MAT137Y1Y: 4 timetables\n"
                                          "Configuration 1: PHY131H1F ECO101H1S CHM247H1F MAT137Y1Y: 8 timetables\n"
                                          "Total: 12 timetables in T s (S timetables/s)\n");

    // Also when the configurations were selected without asking (fewer than 3).
    result = cli({"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1", "--configs", "2"});
    // Only configuration 2 is generated, so the total equals its 4 timetables.
    EXPECT_EQ(without_timing(result.out), "Configuration 2: CHM247H1S PHY131H1F MAT137Y1Y: 4 timetables\n"
                                          "Total: 4 timetables in T s (S timetables/s)\n");

    // A configuration number beyond the two that exist is an error, and the reason gives the
    // actual count.
    result = cli({"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1", "--configs", "3"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: There is no configuration 3\nReason: The course load has 2 configurations\n"
                          "Source: select_configurations\n");
}

// An unknown course code fails with an error that names the study session that was searched.
TEST_F(CliTest, PlanReportsAnUnknownCourse) {
    const auto result = cli({"plan", "--courses", "MAT137Y1,XYZ999H1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: Cannot find activity XYZ999H1 in the inventories of study session Fall/Winter "
                          "2025-26\nSource: find_activity\n");
}

// Zero timetables is not an error. The report lists every conflicting pair of meeting sections
// with their meeting times, including a pair from the same course, HIS101H1's two lecture
// sections.
TEST_F(CliTest, AConfigurationWithoutTimetablesListsItsConflicts) {
    const auto result = cli({"plan", "--courses", "HIS101H1,CHM247H1", "--term", "CHM247H1=S"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(without_timing(result.out), "Configuration 1: CHM247H1S HIS101H1S: 0 timetables\n"
                                          "  The following pairs of meeting sections conflict:\n"
                                          "    CHM247H1S L0101 (MWF11) and HIS101H1S L0101 (MWF11)\n"
                                          "    CHM247H1S L0101 (MWF11) and HIS101H1S L0201 (MW11)\n"
                                          "    HIS101H1S L0101 (MWF11) and HIS101H1S L0201 (MW11)\n"
                                          "Total: 0 timetables in T s (S timetables/s)\n");
}

// In JSON, each configuration carries its index, description, whether it alternates weeks, its
// timetable count, whether generation completed and its sort criteria. The top level sums the
// timetables, 8 + 16 = 24, and keeps the timing fields that without_timing masks.
TEST_F(CliTest, PlanWritesTheDocumentAsJson) {
    const auto result = cli({"--json", "plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1,BIO120H1", "--configs", "3,1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(without_timing(result.out), "{\n"
                                          "  \"configurations\": [\n"
                                          "    {\n"
                                          "      \"index\": 3,\n"
                                          "      \"description\": \"CHM247H1S PHY131H1S BIO120H1F MAT137Y1Y\",\n"
                                          "      \"alternating\": true,\n"
                                          "      \"timetables\": 8,\n"
                                          "      \"complete\": true,\n"
                                          "      \"criteria\": []\n"
                                          "    },\n"
                                          "    {\n"
                                          "      \"index\": 1,\n"
                                          "      \"description\": \"PHY131H1S BIO120H1F CHM247H1F MAT137Y1Y\",\n"
                                          "      \"alternating\": true,\n"
                                          "      \"timetables\": 16,\n"
                                          "      \"complete\": true,\n"
                                          "      \"criteria\": []\n"
                                          "    }\n"
                                          "  ],\n"
                                          "  \"timetables\": 24,\n"
                                          "  \"elapsed_seconds\": T,\n"
                                          "  \"speed\": S\n"
                                          "}\n");
}

// Saving with -o writes a CLD3 file: a header line, then one line per course with its data file
// and one term letter for each selected configuration, in selected order. PHY131H1SF reads as S in
// configuration 6 and F in configuration 1.
TEST_F(CliTest, PlanSavesACourseLoadFileThatGenerateReopens) {
    auto result = cli({"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1,ECO101H1", "--configs", "6,1", "-o",
                       "saved.cld"});
    EXPECT_EQ(result.status, 0);
    // The selected configurations, in selected order, one letter each.
    EXPECT_EQ(temp.read("data/saved.cld"), "CLD3\n"
                                           "courses_artsci.txt\tPHY131H1SF\n"
                                           "courses_artsci.txt\tECO101H1FS\n"
                                           "courses_artsci.txt\tCHM247H1SF\n"
                                           "courses_artsci.txt\tMAT137Y1YY\n");

    // When reopened, the saved configurations are numbered afresh from 1 in file order. The former
    // configuration 6 is now 1 with 4 timetables, and the former 1 is now 2 with 8.
    result = cli({"generate", "saved.cld"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(without_timing(result.out), "Configuration 1: PHY131H1S ECO101H1F CHM247H1S MAT137Y1Y: 4 timetables\n"
                                          "Configuration 2: PHY131H1F ECO101H1S CHM247H1F MAT137Y1Y: 8 timetables\n"
                                          "Total: 12 timetables in T s (S timetables/s)\n");

    // --configs refers to the file's own numbering, so 2 is the former configuration 1.
    result = cli({"generate", "saved.cld", "--configs", "2"});
    EXPECT_EQ(without_timing(result.out), "Configuration 2: PHY131H1F ECO101H1S CHM247H1F MAT137Y1Y: 8 timetables\n"
                                          "Total: 8 timetables in T s (S timetables/s)\n");
}

// The parent directory does not exist, so saving fails. The report must not already be on standard
// output when that happens, and no directory may be created along the way.
TEST_F(CliTest, AFailedSaveIsAnErrorAndWritesNothingToStandardOutput) {
    const auto result = cli({"plan", "--courses", "MAT137Y1", "-o", "no/such/dir/load.cld"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("Error: ")) << result.err;
    EXPECT_FALSE(std::filesystem::exists(data / "no"));
}

// --show N draws a grid of weekdays in half-hour rows. A meeting fills its rows with the course
// code and then the section. Each term's grid is followed by one line per section with its
// instructors and meeting times. Empty rows between the spring meetings at 11:00 and 16:00 are
// kept, while the fall grid has only its two rows.
TEST_F(CliTest, ShowPrintsATimetableAsAWeeklyGridPerTerm) {
    // One timetable: CHM247H1 in the spring, PHY131H1 in the fall.
    const auto result = cli({"plan", "--courses", "CHM247H1,PHY131H1", "--term", "CHM247H1=S", "--term",
                             "PHY131H1=F", "--show", "1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(without_timing(result.out),
              "Configuration 1: CHM247H1S PHY131H1F: 1 timetable\n"
              "\n"
              "Timetable 1 of 1:\n"
              "Fall Term\n"
              "       | Mon        | Tue        | Wed        | Thu        | Fri        |\n"
              "  -----+------------+------------+------------+------------+------------+\n"
              "  9:00 |            | PHY131H1   |            | PHY131H1   |            |\n"
              "  9:30 |            | L0101      |            | L0101      |            |\n"
              "  PHY131H1 L0101  Lee, C.  Tue 9:00-10:00, Thu 9:00-10:00\n"
              "\n"
              "Spring Term\n"
              "       | Mon        | Tue        | Wed        | Thu        | Fri        |\n"
              "  -----+------------+------------+------------+------------+------------+\n"
              " 11:00 | CHM247H1   |            | CHM247H1   |            | CHM247H1   |\n"
              " 11:30 | L0101      |            | L0101      |            | L0101      |\n"
              " 12:00 |            |            |            |            |            |\n"
              " 12:30 |            |            |            |            |            |\n"
              " 13:00 |            |            |            |            |            |\n"
              " 13:30 |            |            |            |            |            |\n"
              " 14:00 |            |            |            |            |            |\n"
              " 14:30 |            |            |            |            |            |\n"
              " 15:00 |            |            |            |            |            |\n"
              " 15:30 |            |            |            |            |            |\n"
              " 16:00 |            |            |            | CHM247H1   |            |\n"
              " 16:30 |            |            |            | T0101      |            |\n"
              "  CHM247H1 L0101  Smith, J.  Mon 11:00-12:00, Wed 11:00-12:00, Fri 11:00-12:00\n"
              "  CHM247H1 T0101  Thu 16:00-17:00\n"
              "\n"
              "Total: 1 timetable in T s (S timetables/s)\n");

    // A number beyond the configuration's timetables shows nothing.
    const auto beyond = cli({"plan", "--courses", "CHM247H1,PHY131H1", "--term", "CHM247H1=S", "--term",
                             "PHY131H1=F", "--show", "2"});
    // Asking for a timetable past the count is not an error: the status is 0 and a note replaces
    // the grid.
    EXPECT_EQ(beyond.status, 0);
    EXPECT_EQ(without_timing(beyond.out), "Configuration 1: CHM247H1S PHY131H1F: 1 timetable\n"
                                          "  (no timetable 2 to show)\n"
                                          "Total: 1 timetable in T s (S timetables/s)\n");
}

// In JSON, the shown timetable becomes pages with term and week indices and a label. Each entry
// has code, sections, instructors and cells, and a cell gives the day index, the start hour,
// whether it starts on the half hour, and the length in half hours. PHY131H1's Tuesday 9:00-10:00
// meeting is day 1, hour 9, length 2.
TEST_F(CliTest, ShowWritesTheDecodedPagesAsJson) {
    const auto result = cli({"--json", "plan", "--courses", "CHM247H1,PHY131H1", "--term", "CHM247H1=S", "--term",
                             "PHY131H1=F", "--show", "1"});
    EXPECT_EQ(result.status, 0);
    const std::string expected_start = "{\n"
                                       "  \"configurations\": [\n"
                                       "    {\n"
                                       "      \"index\": 1,\n"
                                       "      \"description\": \"CHM247H1S PHY131H1F\",\n"
                                       "      \"alternating\": false,\n"
                                       "      \"timetables\": 1,\n"
                                       "      \"complete\": true,\n"
                                       "      \"criteria\": [],\n"
                                       "      \"shown\": {\n"
                                       "        \"number\": 1,\n"
                                       "        \"pages\": [\n"
                                       "          {\n"
                                       "            \"term\": 0,\n"
                                       "            \"week\": 1,\n"
                                       "            \"label\": \"Fall Term\",\n"
                                       "            \"entries\": [\n"
                                       "              {\n"
                                       "                \"code\": \"PHY131H1\",\n"
                                       "                \"sections\": \"L0101\",\n"
                                       "                \"instructors\": \"Lee, C.\",\n"
                                       "                \"cells\": [\n"
                                       "                  {\n"
                                       "                    \"day\": 1,\n"
                                       "                    \"start_hour\": 9,\n"
                                       "                    \"start_half\": false,\n"
                                       "                    \"length\": 2\n"
                                       "                  },\n";
    // Only the opening of the document is pinned down, since the order of the later fields is
    // checked by find below.
    EXPECT_TRUE(result.out.starts_with(expected_start)) << result.out;
    // The spring page holds the course's two meetings, lecture first.
    EXPECT_NE(result.out.find("\"label\": \"Spring Term\",\n"
                              "            \"entries\": [\n"
                              "              {\n"
                              "                \"code\": \"CHM247H1\",\n"
                              "                \"sections\": \"L0101\",\n"
                              "                \"instructors\": \"Smith, J.\",\n"),
              std::string::npos)
        << result.out;
    // A section without instructors has an empty string. Thursday is day 3, in line with Tuesday
    // being day 1.
    EXPECT_NE(result.out.find("\"sections\": \"T0101\",\n"
                              "                \"instructors\": \"\",\n"
                              "                \"cells\": [\n"
                              "                  {\n"
                              "                    \"day\": 3,\n"
                              "                    \"start_hour\": 16,\n"
                              "                    \"start_half\": false,\n"
                              "                    \"length\": 2\n"),
              std::string::npos)
        << result.out;
}

// An alternating configuration gets four pages: fall and spring, each split into week 1 and week
// 2, in that order.
TEST_F(CliTest, ShowGivesEveryTermAndWeekPageOfAlternatingConfigurations) {
    // BIO120H1 alone: its practical meets every other Wednesday, in week 1
    // in one section and in week 2 in the other.
    std::set<std::string> practical_pages;
    // Timetables 1 and 2 are shown in turn; between them the practical must fall in week 1 once
    // and in week 2 once.
    for (const char* number : {"1", "2"}) {
        const auto result = cli({"plan", "--courses", "BIO120H1", "--show", number});
        EXPECT_EQ(result.status, 0);
        const auto& out = result.out;
        const auto fall1 = out.find("Fall Term, Week 1\n");
        const auto fall2 = out.find("Fall Term, Week 2\n");
        const auto spring1 = out.find("Spring Term, Week 1\n");
        const auto spring2 = out.find("Spring Term, Week 2\n");
        // find returns npos for a missing label, and npos exceeds every position. So the chain of
        // comparisons plus the final npos check proves that all four labels exist, in order.
        ASSERT_TRUE(fall1 < fall2 && fall2 < spring1 && spring1 < spring2 && spring2 != std::string::npos) << out;
        // The lecture on both fall pages, the practical on one of them.
        const std::string week1 = out.substr(fall1, fall2 - fall1);
        const std::string week2 = out.substr(fall2, spring1 - fall2);
        EXPECT_NE(week1.find("  BIO120H1 L0101  Roe, C.  Tue 12:00-13:00, Thu 12:00-13:00\n"), std::string::npos);
        EXPECT_NE(week2.find("  BIO120H1 L0101  Roe, C.  Tue 12:00-13:00, Thu 12:00-13:00\n"), std::string::npos);
        const bool in_week1 = week1.find("Wed 14:00-17:00") != std::string::npos;
        const bool in_week2 = week2.find("Wed 14:00-17:00") != std::string::npos;
        // The practical must appear on exactly one of the two fall weeks, never on both or on
        // neither.
        EXPECT_NE(in_week1, in_week2) << out;
        practical_pages.insert(in_week1 ? "week 1" : "week 2");
        // Some page of each shown timetable must carry the no-meeting note.
        EXPECT_NE(out.find("no meeting this week"), std::string::npos) << out;
    }
    // One entry per week proves that the two timetables put the practical in different weeks.
    EXPECT_EQ(practical_pages.size(), 2u);
}

/// Days with a class in the shown timetable, summed over its pages.
int days_with_classes(const std::string& json) {
    int total = 0;
    // Each page starts at a "label" key. Days are collected per page between one label and the
    // next, so the same weekday on two pages counts twice.
    std::size_t page = json.find("\"label\"");
    while (page != std::string::npos) {
        const std::size_t next = json.find("\"label\"", page + 1);
        std::set<char> days;
        // For the last page next is npos, so the scan runs to the end of the text.
        for (std::size_t day = json.find("\"day\": ", page); day < next && day != std::string::npos;
             day = json.find("\"day\": ", day + 1))
            days.insert(json[day + 7]);
        total += static_cast<int>(days.size());
        page = next;
    }
    return total;
}

// Runs once per timetable of configuration 1, showing timetable N each time. Sorting by criterion
// 0 must order them by ascending total days of classes, so the four 8-day timetables come before
// the four 9-day ones.
TEST_F(CliTest, SortingByMoreDaysOffPutsTheFewestDaysFirst) {
    // MAT137Y1's Tuesday/Thursday lecture leaves 8 days of classes over the
    // two terms, its Monday/Wednesday/Friday one 9.
    std::vector<int> days;
    for (int number = 1; number <= 8; ++number) {
        const auto result = cli({"--json", "plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1", "--configs", "1",
                                 "--sort", "0", "--show", std::to_string(number)});
        ASSERT_EQ(result.status, 0) << result.err;
        // The JSON names the active criterion in the configuration's criteria list.
        EXPECT_NE(result.out.find("\"criteria\": [\n        \"More days off\"\n      ],"), std::string::npos);
        days.push_back(days_with_classes(result.out));
    }
    EXPECT_EQ(days, (std::vector<int>{8, 8, 8, 8, 9, 9, 9, 9}));
}

// The same criteria given by id and by name, with the case differing, must give identical output
// once the timing is masked.
TEST_F(CliTest, SortsByCriteriaGivenByIdOrByName) {
    const auto by_id = cli({"--json", "plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1,BIO120H1", "--sort", "2,5,0",
                            "--show", "1"});
    const auto by_name = cli({"--json", "plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1,BIO120H1", "--sort",
                              "less morning classes,More balance between week 1 and week 2,More days off", "--show",
                              "1"});
    ASSERT_EQ(by_id.status, 0);
    ASSERT_EQ(by_name.status, 0);
    EXPECT_EQ(without_timing(by_id.out), without_timing(by_name.out));
    // The criteria are listed by name in the order given, confirming that ids 2, 5 and 0 map as
    // expected.
    EXPECT_NE(by_id.out.find("\"criteria\": [\n"
                             "        \"Less morning classes\",\n"
                             "        \"More balance between week 1 and week 2\",\n"
                             "        \"More days off\"\n"
                             "      ],"),
              std::string::npos)
        << by_id.out;

    // A configuration without alternating weeks does not offer the balance
    // between weeks: it is left out for it.
    const auto plain = cli({"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1", "--sort", "2,5,0"});
    // The text report names only the criteria kept, so balance between weeks is missing from the
    // "sorted by" line.
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(without_timing(plain.out),
              "Configuration 1: PHY131H1S CHM247H1F MAT137Y1Y: 8 timetables, sorted by Less morning classes, then "
              "More days off\n"
              "Configuration 2: CHM247H1S PHY131H1F MAT137Y1Y: 4 timetables, sorted by Less morning classes, then "
              "More days off\n"
              "Total: 12 timetables in T s (S timetables/s)\n");
}

// Runs from the temporary directory with --data pointing at the copied data. Missing offerings and
// courses go to standard error while generation still succeeds with status 0. A missing offering,
// PHY131H1 in the full year, removes the configurations that use it. A course missing altogether,
// GON100H1, is dropped from the load.
TEST_F(CliTest, GenerateReportsCoursesAndOfferingsTheDataNoLongerHas) {
    copy_cli_fixture("files", temp / "files");
    const auto result = run_cli({"--data", "data", "generate", "files/missing.cld"}, temp.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "The following offerings could not be found in the current timetable data.\n"
                          "Possibly these offerings were cancelled since the time the course load was saved.\n"
                          "Configurations containing these offerings have been removed from the course load.\n"
                          "\n"
                          "\tPHY131H1Y\n"
                          "\n"
                          "The following courses could not be found in the current timetable data.\n"
                          "Possibly these courses were cancelled since the time the course load was saved.\n"
                          "These courses have been removed from the course load.\n"
                          "\n"
                          "\tGON100H1\n");
    // The first stored configuration asked for PHY131H1 in the full year.
    EXPECT_EQ(without_timing(result.out), "Configuration 1: CHM247H1S PHY131H1S MAT137Y1Y: 4 timetables\n"
                                          "Total: 4 timetables in T s (S timetables/s)\n");
}

// When every course is gone it is an error, even with --json, and the explanation goes to standard
// error as plain text.
TEST_F(CliTest, GenerateFailsWhenNoCourseOfTheFileIsLeft) {
    copy_cli_fixture("files", temp / "files");
    const auto result = run_cli({"--data", "data", "--json", "generate", "files/all_missing.cld"}, temp.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "None of the courses specified in the course load file could be found\n"
                          "in the current timetable data. Possibly they were all cancelled.\n");
}

// An unopenable file and a file with an unrecognised header both fail with status 1 and no
// standard output, even with --json.
TEST_F(CliTest, GenerateReportsFilesItCannotRead) {
    auto result = cli({"generate", "nope.cld"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: Failed to open file 'nope.cld'\nSource: ifstream\n");

    // Only a header line naming CLD4, while plan writes CLD3 files.
    temp.write("data/old.cld", "CLD4\n");
    result = cli({"--json", "generate", "old.cld"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: old.cld is not a valid course load file\nSource: course_load\n");
}

} // namespace
