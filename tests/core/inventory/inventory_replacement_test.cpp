/*
 * Tests replace_inventory_files and install_inventory_files, which update several inventory files
 * together. Each inventory_token_stream is filled from text, loaded into its inventory, and saved
 * as a name.new file next to the existing one. Only when every inventory has been loaded and
 * saved, and the optional callback has run, are the .new files renamed over the old files. On any
 * failure the old files are left as they were and the .new files made by the call are removed; the
 * fixture starts every file with the same old line so leftovers show.
 */
#include "inventory/inventory_replacement.hpp"

#include "inventory/data_directory_lock.hpp"

#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"
#include "inventory/inventory_token_stream.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
namespace fs = std::filesystem;
using kestrix::test::temp_dir;

const std::vector<std::string> names{"courses_a.txt", "courses_b.txt", "courses_c.txt"};

// The files of dir, except the data directory's lock file, which stays once
// made.
std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files.insert(entry.path().filename().string());
    files.erase(std::string(data_lock_file_name));
    return files;
}

// A section display form that fails like a bad number conversion in a parser.
class failing_rules final : public faculty_logic {
public:
    std::string faculty_name() const override { return "Failing"; }
    // Throws the std::invalid_argument that std::stoi raises on bad input; the replacement must
    // report it as a parser_error_t.
    std::string section_display_code(const std::string&) const override {
        throw std::invalid_argument("stoi");
    }
    bool displays_section_codes() const override { return false; }
};

class InventoryReplacement : public testing::Test {
protected:
    temp_dir dir;
    // A deque, so the pointers taken to its elements stay valid when a test appends a fourth
    // inventory.
    std::deque<inventory> inventories;
    std::vector<inventory*> pointers;
    std::vector<inventory_token_stream> streams;

    void SetUp() override {
        dir.write("altwkexcept.txt", "");
        for (const auto& name : names) {
            dir.write(name, "OLD100H1F Old L0101 A M1\n");
            inventories.emplace_back(name, dir.path(), std::make_shared<artsci_faculty_logic>());
            pointers.push_back(&inventories.back());
            // Each stream is made with its inventory's rules; the inventory's shared_ptr keeps
            // those rules alive for the stream.
            streams.emplace_back(inventories.back().rules().get());
        }
    }

    // Parses the text into stream i; nothing is written to disk until a replacement call.
    void fill(std::size_t i, const std::string& text) { read_inventory_text(text, streams.at(i)); }

    void fill_all_valid() {
        fill(0, "NEW100H1F New_A L0101 Smith,_J. MWF10");
        // L0101 and L0201 share TR2-4, so the inventory holds one merged section while the saved
        // file lists both codes.
        fill(1, "NEW200Y1Y New_B L0101 TBA TR2-4 L0201 TBA TR2-4");
        fill(2, "NEW300H1S New_C P0101 Lee,_B. F3-5(A)");
    }

    // The directory must hold exactly the four starting files, each courses file with its old
    // line.
    void expect_old_files_only() {
        EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"altwkexcept.txt", "courses_a.txt",
                                                               "courses_b.txt", "courses_c.txt"}));
        for (const auto& name : names)
            EXPECT_EQ(dir.read(name), "OLD100H1F Old L0101 A M1\n") << name;
    }
};

TEST_F(InventoryReplacement, ReplacesEveryFileAndKeepsWhatWasWritten) {
    fill_all_valid();
    replace_inventory_files(pointers, streams);
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"altwkexcept.txt", "courses_a.txt",
                                                           "courses_b.txt", "courses_c.txt"}));
    EXPECT_EQ(dir.read("courses_a.txt"), "NEW100H1F New_A L0101 Smith,_J. MWF10\n");
    EXPECT_EQ(dir.read("courses_b.txt"), "NEW200Y1Y New_B L0101 TBA TR2-4\n"
                                         "                L0201 TBA TR2-4\n");
    EXPECT_EQ(inventories[1].find_activity("NEW200Y1").sessions()[0].meetings()[0].sections()[0].codes(),
              "L0101/L0201");
    EXPECT_EQ(inventories[2].find_activity("NEW300H1").title(), "New C");
    for (const auto& inv : inventories)
        EXPECT_EQ(inv.activities().size(), 1u);
}

TEST_F(InventoryReplacement, AParserErrorRemovesTheTemporaryFiles) {
    fill(0, "NEW100H1F New_A L0101 Smith,_J. MWF10");
    fill(1, "NEW200Y1Y New_B L0101 TBA TR2-4");
    fill(2, "NEW300H1S New_C NEW301H1S Without_Sections L0101 A M1");
    EXPECT_ERROR_T(replace_inventory_files(pointers, streams), vm::parser_error_t,
                   "Invalid session: NEW300H1S", "A session must have at least one meeting section",
                   "session");
    expect_old_files_only();
}

// The fourth inventory's rules throw during loading; the error is rethrown as a parser_error_t and
// the earlier .new files are removed.
TEST_F(InventoryReplacement, AFailedNumberConversionIsAParserError) {
    fill_all_valid();
    inventories.emplace_back("courses_d.txt", dir.path(), std::make_shared<failing_rules>());
    dir.write("courses_d.txt", "OLD100H1F Old L0101 A M1\n");
    pointers.push_back(&inventories.back());
    streams.emplace_back(inventories.back().rules().get());
    fill(3, "NEW400H1F New_D L0101 A M1");
    EXPECT_ERROR_T(replace_inventory_files(pointers, streams), vm::parser_error_t,
                   "Unable to update inventory", "A parse error occurred", "course_timetables");
    EXPECT_EQ(files_in(dir.path()).count("courses_a.txt.new"), 0u);
    EXPECT_EQ(dir.read("courses_a.txt"), "OLD100H1F Old L0101 A M1\n");
}

// The missing file is found by check_path before any .new file is written, and courses_c.txt is
// not recreated.
TEST_F(InventoryReplacement, AMissingInventoryFileReplacesNothing) {
    fill_all_valid();
    fs::remove(dir / "courses_c.txt");
    try {
        replace_inventory_files(pointers, streams);
        ADD_FAILURE() << "no exception";
    } catch (const vm::error_t& e) {
        EXPECT_EQ(e.source(), "check_path");
    }
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"altwkexcept.txt", "courses_a.txt",
                                                           "courses_b.txt"}));
    EXPECT_EQ(dir.read("courses_a.txt"), "OLD100H1F Old L0101 A M1\n");
}

// A directory at courses_c.txt.new makes the last save fail; the .new files already written for a
// and b are removed, but the directory the call did not make is kept.
TEST_F(InventoryReplacement, AFailedSaveRemovesTheOtherTemporaryFiles) {
    fill_all_valid();
    fs::create_directory(dir / "courses_c.txt.new"); // in the way of the last save
    EXPECT_THROW(replace_inventory_files(pointers, streams), vm::error_t);
    // The directory was not made by the replacement and stays; nothing else is left.
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"altwkexcept.txt", "courses_a.txt",
                                                           "courses_b.txt", "courses_c.txt",
                                                           "courses_c.txt.new"}));
    for (const auto& name : names)
        EXPECT_EQ(dir.read(name), "OLD100H1F Old L0101 A M1\n") << name;
}

// Loading fails on the missing exceptions file, and no .new file is left behind.
TEST_F(InventoryReplacement, AMissingExceptionsFileRemovesEverything) {
    fill_all_valid();
    fs::remove(dir / "altwkexcept.txt");
    EXPECT_ERROR_T(replace_inventory_files(pointers, streams), vm::error_t,
                   "Failed to open file '" + (dir / "altwkexcept.txt").string() + "'", "unknown",
                   "ifstream");
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"courses_a.txt", "courses_b.txt",
                                                           "courses_c.txt"}));
}

// The callback sees the inventories already holding the new data and the .new file written, while
// courses_a.txt still has its old line; the rename follows it.
TEST_F(InventoryReplacement, BeforeRenameSeesTheWrittenDataWithTheOldFilesStillInPlace) {
    fill_all_valid();
    bool called = false;
    replace_inventory_files(pointers, streams, [&] {
        called = true;
        EXPECT_EQ(inventories[0].find_activity("NEW100H1").title(), "New A");
        EXPECT_TRUE(fs::exists(dir / "courses_a.txt.new"));
        EXPECT_EQ(dir.read("courses_a.txt"), "OLD100H1F Old L0101 A M1\n");
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(dir.read("courses_a.txt"), "NEW100H1F New_A L0101 Smith,_J. MWF10\n");
}

// An exception from the callback passes through unchanged and replaces no file.
TEST_F(InventoryReplacement, AFailureBeforeRenameReplacesNothing) {
    fill_all_valid();
    EXPECT_ERROR_T(replace_inventory_files(pointers, streams,
                                           [] { throw vm::parser_error_t("Bad sessions", "unknown", "test"); }),
                   vm::parser_error_t, "Bad sessions", "unknown", "test");
    expect_old_files_only();
}

// install_inventory_files takes inventories already loaded from their streams and only saves and
// renames them.
TEST_F(InventoryReplacement, InstallsInventoriesThatWereLoadedElsewhere) {
    fill_all_valid();
    for (std::size_t i = 0; i < names.size(); ++i)
        inventories[i].load(streams[i]);
    install_inventory_files(pointers);
    EXPECT_EQ(dir.read("courses_c.txt"), "NEW300H1S New_C P0101 Lee,_B. F3-5(A)\n");
    EXPECT_EQ(files_in(dir.path()).count("courses_c.txt.new"), 0u);
}

// A stale courses_a.txt.new from before is overwritten by the save and then renamed away.
TEST_F(InventoryReplacement, StaleTemporaryFilesAreOverwritten) {
    fill_all_valid();
    dir.write("courses_a.txt.new", "stale");
    replace_inventory_files(pointers, streams);
    EXPECT_EQ(dir.read("courses_a.txt"), "NEW100H1F New_A L0101 Smith,_J. MWF10\n");
    EXPECT_EQ(files_in(dir.path()).count("courses_a.txt.new"), 0u);
}

} // namespace
} // namespace kestrix::detail
