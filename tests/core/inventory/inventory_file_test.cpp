/*
 * Tests reading, printing, saving and reloading inventory text files in a temporary directory. The
 * fixture writes an empty altwkexcept.txt before each test because load also opens that file;
 * load_text writes courses_test.txt and calls load. Lines hold a session code, a title with
 * underscores for spaces, then section codes, each followed by instructors joined by '/' and a
 * timeslot text. The tests check parsed values, the printed form, round trips through save,
 * exception-file week swapping, and that a failing load keeps the data already held.
 */
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"
#include "inventory/inventory_token_stream.hpp"

#include "core/inventory/inventory_dump.hpp"
#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
namespace fs = std::filesystem;
using kestrix::test::temp_dir;

// KESTRIX_TEST_FIXTURES_DIR is expected from the build; fixtures live in its inventory
// subdirectory.
std::string fixture(const std::string& name) {
    return temp_dir::read_file(fs::path(KESTRIX_TEST_FIXTURES_DIR) / "inventory" / name);
}

class InventoryFile : public testing::Test {
protected:
    temp_dir dir;
    inventory inv{"courses_test.txt", dir.path(), std::make_shared<artsci_faculty_logic>()};

    // An empty exceptions file means no session has its weeks swapped.
    void SetUp() override { dir.write("altwkexcept.txt", ""); }

    void load_text(const std::string& text) {
        dir.write("courses_test.txt", text);
        inv.load();
    }

    // Flags any count other than one, then returns the first activity of the department.
    const activity& only(const std::string& prefix) {
        const auto& list = inv.activities().at(prefix);
        EXPECT_EQ(list.size(), 1u);
        return list.front();
    }
};

TEST_F(InventoryFile, ReadsTheDocumentedFragment) {
    load_text(fixture("fragment.txt"));
    const activity& chm = only("CHM");
    EXPECT_EQ(chm.code(), "CHM247H1");
    // The title is written with underscores in the file and read with spaces.
    EXPECT_EQ(chm.title(), "Introductory Organic Chemistry");
    ASSERT_EQ(chm.sessions().size(), 2u);

    const session& fall = chm.sessions()[0];
    EXPECT_EQ(fall.type(), session_type::fall);
    ASSERT_EQ(fall.meetings().size(), 2u);
    const auto& lecture = fall.meetings()[0].sections().at(0);
    EXPECT_EQ(lecture.codes(), "L0101");
    EXPECT_EQ(lecture.instructors(), (std::set<std::string>{"Smith, J."}));
    EXPECT_EQ(lecture.timeslots_text(), "MWF10");
    EXPECT_EQ(lecture.timeslots().size(), 3u);
    const auto& tutorial = fall.meetings()[1].sections().at(0);
    EXPECT_EQ(tutorial.codes(), "T0101");
    EXPECT_TRUE(tutorial.instructors().empty());
    // The tutorial text R3 gives day 3 and start 15:00, so a bare hour 3 is read as afternoon.
    EXPECT_EQ(tutorial.timeslots().at(0).day(), 3);
    EXPECT_EQ(tutorial.timeslots().at(0).start(), (ClassTime{15, false}));
    EXPECT_FALSE(fall.has_alternate_weeks());

    const session& spring = chm.sessions()[1];
    const auto& evening = spring.meetings().at(0).sections().at(0);
    EXPECT_EQ(evening.codes(), "L5101");
    // The writer joins several instructors with '/'; reading splits them again.
    EXPECT_EQ(evening.instructors(), (std::set<std::string>{"Doe, A.", "Lee, B."}));
    // F6-7(A) TR6-8 yields three timeslots: Friday on alternate weeks starting in the first week,
    // then Tuesday and Thursday from 18:00 to 20:00, the evening hours 6-8 read as 18-20.
    EXPECT_EQ(evening.timeslots_text(), "F6-7(A) TR6-8");
    ASSERT_EQ(evening.timeslots().size(), 3u);
    EXPECT_TRUE(evening.timeslots()[0].alternate());
    EXPECT_TRUE(evening.timeslots()[0].first_week());
    EXPECT_EQ(evening.timeslots()[1].start(), (ClassTime{18, false}));
    EXPECT_EQ(evening.timeslots()[1].end(), (ClassTime{20, false}));
    EXPECT_TRUE(spring.has_alternate_weeks());
    EXPECT_EQ(chm.parent_inventory(), &inv);
}

// Further sections of a session go on lines indented to the column where the first section code
// starts, and a section without instructors is printed as TBA.
TEST_F(InventoryFile, WritesTheDocumentedFragmentBack) {
    load_text(fixture("fragment.txt"));
    std::ostringstream out;
    inv.print(out);
    EXPECT_EQ(out.str(), "CHM247H1F Introductory_Organic_Chemistry L0101 Smith,_J. MWF10\n"
                         "                                         T0101 TBA R3\n"
                         "CHM247H1S Introductory_Organic_Chemistry L5101 Doe,_A./Lee,_B. F6-7(A) TR6-8\n");
}

// L0101 and L0201 share MWF10 and are held as one section with both instructors, yet print writes
// each code on its own line with the sorted joint list; L0301 at TR2 stays apart, and a title of _
// reads as empty and is written back as _.
TEST_F(InventoryFile, MergedSectionsAreWrittenAsSeparateEntries) {
    load_text("MAT137Y1Y Calculus L0101 Smith,_J. MWF10 L0201 Doe,_A. MWF10 L0301 Lee,_B. TR2\n"
              "PHY100H1F _ P0101 STAFF T2-5\n");
    const auto& lectures = only("MAT").sessions()[0].meetings()[0].sections();
    ASSERT_EQ(lectures.size(), 2u);
    EXPECT_EQ(lectures[0].codes(), "L0101/L0201");
    EXPECT_EQ(only("PHY").title(), "");
    std::ostringstream out;
    inv.print(out);
    EXPECT_EQ(out.str(), "MAT137Y1Y Calculus L0101 Doe,_A./Smith,_J. MWF10\n"
                         "                   L0201 Doe,_A./Smith,_J. MWF10\n"
                         "                   L0301 Lee,_B. TR2\n"
                         "PHY100H1F _ P0101 TBA T2-5\n");
}

// The appended lines add a seminar pair, a split pair and a form-B code without campus digit, so
// the round trip covers each activity kind; the saved file must equal print output and reload to
// the same dump.
TEST_F(InventoryFile, SaveThenLoadGivesTheSameData) {
    load_text(fixture("fragment.txt") +
              "MAT137Y1Y Calculus L0101 Smith,_J. MWF10 L0201 Doe,_A. MWF10 T0101 TBA R3\n"
              "CHM299H1F Topics L0101 A M1 CHM299H1F Topics L0201 B M2\n"
              "PHY100H1F Physics_A L0101 A M1 PHY100H1S Physics_B L0101 A M1\n"
              "ENG100HF Form_B L0101 staff T6-9(A) L0102 TBA_(Lecturer) T6-9(A)\n");
    const std::string before = test::dump(inv);
    inv.save(dir / "saved.txt");
    inventory again{"saved.txt", dir.path(), std::make_shared<artsci_faculty_logic>()};
    again.load();
    EXPECT_EQ(test::dump(again), before);
    std::ostringstream first;
    std::ostringstream second;
    inv.print(first);
    again.print(second);
    EXPECT_EQ(first.str(), second.str());
    EXPECT_EQ(dir.read("saved.txt"), first.str());
}

TEST_F(InventoryFile, InstructorFilterAndTBA) {
    // STAFF, staff and TBA_(Lecturer) are all dropped from the instructor set, and each section
    // then prints as TBA.
    load_text("CHM247H1F Chemistry L0101 STAFF M1 L0201 staff M2 L0301 TBA_(Lecturer) M3\n");
    for (const auto& section : only("CHM").sessions()[0].meetings()[0].sections())
        EXPECT_TRUE(section.instructors().empty()) << section.codes();
    std::ostringstream out;
    inv.print(out);
    EXPECT_EQ(out.str(), "CHM247H1F Chemistry L0101 TBA M1\n"
                         "                    L0201 TBA M2\n"
                         "                    L0301 TBA M3\n");
}

TEST_F(InventoryFile, CodesWithoutCampusDigit) {
    // A form-B code such as CHM247HF is stored with campus digit 1.
    load_text("CHM247HF Chemistry L0101 A M1\n");
    EXPECT_EQ(only("CHM").code(), "CHM247H1");
    // CHM347HF is no session code (form B allows 1 or 2 only): it is read as
    // a timeslots text of the section before it.
    EXPECT_ERROR_T(load_text("CHM247HF Chemistry L0101 A M1 CHM347HF Other L0101 A M2\n"),
                   vm::parser_error_t, "Invalid timeslots: CHM347HF", "unknown", "add_timeslots");
}

TEST_F(InventoryFile, ZeroMinutesAreDroppedSoEqualTextsCollapse) {
    // Once zero minutes are dropped M10:00-11:00 equals M10-11, so the section keeps one text and
    // one timeslot.
    load_text("CHM247H1F Chemistry L0101 A M10:00-11:00 M10-11\n");
    const auto& section = only("CHM").sessions()[0].meetings()[0].sections()[0];
    EXPECT_EQ(section.timeslots_text(), "M10-11");
    EXPECT_EQ(section.timeslots().size(), 1u);
}

// Listing a session code in the exceptions file flips the first-week flag of its alternate
// timeslots in every section: P0101 moves from week 1 to 2 and P0102 from 2 to 1, while the
// unlisted CHM300H1Y keeps week 1.
TEST_F(InventoryFile, ExceptionsSwapTheWeeks) {
    const std::string text = "CHM299H1Y Lab P0101 A F3-5(A) P0102 B F3-5(A)\n"
                             "CHM300H1Y Lab P0101 A F3-5(A)\n";
    const auto week_of = [&](const std::string& prefix, std::size_t index) {
        return inv.activities().at(prefix).at(index).sessions()[0].meetings()[0].sections().at(0)
            .timeslots()[0].first_week();
    };
    const auto second_section_week = [&] {
        return inv.activities().at("CHM")[0].sessions()[0].meetings()[0].sections().at(1)
            .timeslots()[0].first_week();
    };
    load_text(text);
    EXPECT_TRUE(week_of("CHM", 0));
    EXPECT_FALSE(second_section_week());

    // MAT137Y1Y is not in the inventory; listing it changes nothing.
    dir.write("altwkexcept.txt", "CHM299H1Y\nMAT137Y1Y\n");
    // Each load reads the exceptions file again, so a changed file takes effect on reload.
    inv.load();
    EXPECT_FALSE(week_of("CHM", 0));
    EXPECT_TRUE(second_section_week());
    EXPECT_TRUE(inv.activities().at("CHM")[1].sessions()[0].meetings()[0].sections()[0]
                    .timeslots()[0].first_week());

    // Written with CRLF line ends, without a final line end.
    dir.write("altwkexcept.txt", "MAT137Y1Y\r\nCHM299H1Y");
    inv.load();
    EXPECT_FALSE(week_of("CHM", 0));
    dir.write("altwkexcept.txt", "MAT137Y1Y\r\nCHM299H1Y\r\n");
    inv.load();
    EXPECT_FALSE(week_of("CHM", 0));

    // Lines match whole: no other trimming.
    dir.write("altwkexcept.txt", " CHM299H1Y\nCHM299H1Y \n");
    inv.load();
    EXPECT_TRUE(week_of("CHM", 0));
}

TEST_F(InventoryFile, MissingFiles) {
    // The courses file is opened first; the error names its full path and the ifstream source.
    EXPECT_ERROR_T(inv.load(), vm::error_t,
                   "Failed to open file '" + (dir / "courses_test.txt").string() + "'", "unknown",
                   "ifstream");
    fs::remove(dir / "altwkexcept.txt");
    // With the courses file present but no exceptions file, load still fails and no activities are
    // kept.
    EXPECT_ERROR_T(load_text(fixture("fragment.txt")), vm::error_t,
                   "Failed to open file '" + (dir / "altwkexcept.txt").string() + "'", "unknown",
                   "ifstream");
    EXPECT_TRUE(inv.activities().empty());
}

// Each bad file throws a parser_error_t, and the dump taken before must be unchanged after all of
// them.
TEST_F(InventoryFile, MalformedFilesFailAndKeepThePreviousData) {
    load_text(fixture("fragment.txt"));
    const std::string before = test::dump(inv);
    EXPECT_ERROR_T(load_text(fixture("no_session_code.txt")), vm::parser_error_t,
                   "Inventory has no activities - something went wrong", "unknown", "load");
    EXPECT_ERROR_T(load_text(fixture("session_without_sections.txt")), vm::parser_error_t,
                   "Invalid session: CHM248H1F", "A session must have at least one meeting section",
                   "session");
    EXPECT_ERROR_T(load_text(fixture("bad_timeslots.txt")), vm::parser_error_t,
                   "Invalid timeslots: M10-10:20", "unknown", "add_timeslots");
    // A file cut off right after a session code: the title is empty and the
    // session has no section.
    EXPECT_ERROR_T(load_text(fixture("cut_after_code.txt")), vm::parser_error_t,
                   "Invalid session: CHM248H1F", "A session must have at least one meeting section",
                   "session");
    EXPECT_ERROR_T(load_text("CHM247H1F Chemistry L0101 Smith"), vm::parser_error_t,
                   "A meeting section must contain at least one timeslot!", "unknown", "operator>>");
    // The end 10:45 is read as 22:45, past the 22:00 limit.
    EXPECT_ERROR_T(load_text("CHM247H1F Chemistry L0101 A M8-10:45"), vm::parser_error_t,
                   "Invalid timeslots: M8-10:45", "The meeting runs past 22:00", "add_timeslots");
    EXPECT_ERROR_T(load_text(""), vm::parser_error_t,
                   "Inventory has no activities - something went wrong", "unknown", "load");
    EXPECT_EQ(test::dump(inv), before);
}

// A session code with nothing after it at the very end of the token stream is dropped rather than
// raising an error, so only CHM247H1F's session is kept.
TEST_F(InventoryFile, LeftoverTokensAfterTheLastSessionAreIgnored) {
    inventory_token_stream stream;
    stream.add_code("CHM247H1F");
    stream.add_title("Chemistry");
    stream.add_section("L0101");
    stream.add_timeslots("M1");
    stream.add_code("CHM248H1F");
    inv.load(stream);
    EXPECT_EQ(only("CHM").sessions().size(), 1u);
}

TEST_F(InventoryFile, LoadFromAnOpenStream) {
    std::istringstream in(fixture("fragment.txt"));
    inv.load(in);
    EXPECT_EQ(only("CHM").sessions().size(), 2u);
}

// Saving into a directory that does not exist fails with the target path, and the directory is not
// created.
TEST_F(InventoryFile, SaveFailureNamesThePathAndLeavesNothing) {
    load_text(fixture("fragment.txt"));
    const auto target = dir / "missing" / "courses_test.txt";
    EXPECT_ERROR_T(inv.save(target), vm::error_t, "Failed to open file '" + target.string() + "'",
                   "unknown", "ofstream");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// The old file is longer than the new text; after save it holds exactly the printed output, with
// no old tail, and the directory has only three files, so no temporary file remains.
TEST_F(InventoryFile, SaveReplacesTheOldFile) {
    load_text(fixture("fragment.txt"));
    dir.write("out.txt", "old content that is longer than the new content will be, by far .....\n"
                         "................................................................\n"
                         "................................................................\n");
    inv.save(dir / "out.txt");
    std::ostringstream printed;
    inv.print(printed);
    EXPECT_EQ(dir.read("out.txt"), printed.str());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST_F(InventoryFile, FindActivityAfterLoading) {
    load_text(fixture("fragment.txt"));
    EXPECT_EQ(inv.find_activity("CHM247H1").title(), "Introductory Organic Chemistry");
    // try_find_activity returns nullptr where find_activity would throw, for a split-style key and
    // for an unknown code alike.
    EXPECT_EQ(inv.try_find_activity("CHM247H1_F"), nullptr);
    EXPECT_EQ(inv.try_find_activity("XYZ"), nullptr);
}

// Engineering rules derive display codes when reading: the merged L0101/L0201 shows LEC01/LEC02
// and T0102 shows TUT01, but print writes section codes only.
TEST_F(InventoryFile, EngineeringDisplayCodesAreDerivedWhenReading) {
    inventory eng{"courses_eng.txt", dir.path(), std::make_shared<engineering_faculty_logic>()};
    dir.write("courses_eng.txt", "APS111H1F Engineering_Strategies L0101 A M9 L0201 B M9 T0102 C R1\n");
    eng.load();
    const auto& meetings = eng.activities().at("APS").at(0).sessions()[0].meetings();
    EXPECT_EQ(meetings[0].sections()[0].display_codes(), "LEC01/LEC02");
    EXPECT_EQ(meetings[1].sections()[0].display_codes(), "TUT01");
    std::ostringstream out;
    eng.print(out); // display codes are not written
    EXPECT_EQ(out.str().find("LEC"), std::string::npos);
}

} // namespace
} // namespace kestrix::detail
