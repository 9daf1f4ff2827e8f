/*
 * Tests file_set_replacement and recover_file_set_replacement. file_set_replacement gathers new
 * contents for files, either written through a callback by stage or taken from an existing file by
 * adopt, and makes them visible only at commit. recover_file_set_replacement uses the journal to
 * finish a commit that was interrupted after some renames. A set destroyed without commit leaves
 * the directory as it was. The journal lists staged-file and target pairs with absolute paths,
 * where each staged file is its target's ".new" or temporary file. Recovery refuses any other
 * journal, throws, and leaves the journal in place.
 */
#include "vorel/core/file_set_replacement.hpp"

#include "support/expect_error.hpp"
#include "support/file_set_journal.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;
using kestrix::test::temp_dir;
using vm::file_set_replacement;
using vm::recover_file_set_replacement;

// Lists only the top level, which is enough to prove that no staged, temporary or journal file is
// left beside the targets.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A writer for stage that puts the given text into whatever stream it is handed.
std::function<void(std::ostream&)> text(std::string content) {
    return [content = std::move(content)](std::ostream& out) { out << content; };
}

class FileSetReplacement : public testing::Test {
protected:
    // Every test starts with three files whose content is "old " and the name, for example "old
    // a.txt".
    void SetUp() override {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            dir.write(name, std::string("old ") + name);
    }
    temp_dir dir;
    // Declared after dir so that dir is constructed first; the journal sits in the same directory
    // as the files it covers.
    fs::path journal = dir / "set.journal";
};

TEST_F(FileSetReplacement, CommitReplacesEveryFileAndLeavesNothingBehind) {
    {
        file_set_replacement set(journal);
        set.stage(dir / "a.txt", text("new a"));
        // Staging a target that does not exist yet creates it at commit.
        set.stage(dir / "new.txt", text("new file"));
        dir.write("c.txt.new", "new c");
        // adopt takes c.txt.new over as the new c.txt; the final listing shows it is consumed.
        set.adopt(dir / "c.txt.new", dir / "c.txt");
        // Nothing is visible before the commit.
        EXPECT_EQ(dir.read("a.txt"), "old a.txt");
        EXPECT_FALSE(fs::exists(dir / "new.txt"));
        set.commit();
    }
    EXPECT_EQ(dir.read("a.txt"), "new a");
    EXPECT_EQ(dir.read("b.txt"), "old b.txt");
    EXPECT_EQ(dir.read("c.txt"), "new c");
    EXPECT_EQ(dir.read("new.txt"), "new file");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"a.txt", "b.txt", "c.txt", "new.txt"}));
}

TEST_F(FileSetReplacement, ASetThatIsNotCommittedChangesNothing) {
    {
        file_set_replacement set(journal);
        set.stage(dir / "a.txt", text("new a"));
        dir.write("b.txt.new", "new b");
        set.adopt(dir / "b.txt.new", dir / "b.txt");
    }
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "old a.txt");
}

// The commit checks every target before renaming any, so the directory that replaced b.txt stops
// it with a.txt still old and no journal left.
TEST_F(FileSetReplacement, ATargetThatTurnedIntoADirectoryStopsTheCommitBeforeAnyRename) {
    file_set_replacement set(journal);
    set.stage(dir / "a.txt", text("new a"));
    set.stage(dir / "b.txt", text("new b"));
    fs::remove(dir / "b.txt");
    fs::create_directory(dir / "b.txt");
    EXPECT_THROW(set.commit(), vm::error_t);
    EXPECT_EQ(dir.read("a.txt"), "old a.txt");
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(FileSetReplacement, RecoveryFinishesTheRenamesAKilledCommitLeft) {
    // Killed after renaming a: its staged file is gone; b's is still there.
    dir.write("a.txt", "new a");
    dir.write("b.txt.new", "new b");
    dir.write("set.journal",
              kestrix::test::file_set_journal({{dir / "a.txt.new", dir / "a.txt"}, {dir / "b.txt.new", dir / "b.txt"}}));
    // true when there was a journal to act on; it is removed afterwards, so the second call
    // returns false.
    EXPECT_TRUE(recover_file_set_replacement(journal));
    EXPECT_EQ(dir.read("a.txt"), "new a");
    EXPECT_EQ(dir.read("b.txt"), "new b");
    EXPECT_EQ(dir.read("c.txt"), "old c.txt");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
    // Nothing left to do.
    EXPECT_FALSE(recover_file_set_replacement(journal));
}

// Each damaged journal must raise exactly this error and stay on disk, so the warning about mixed
// versions is not lost.
TEST_F(FileSetReplacement, AJournalThatCannotBeTrustedIsAnErrorAndChangesNothing) {
    const auto damaged = [&](const std::string& content) {
        dir.write("set.journal", content);
        EXPECT_ERROR_T(recover_file_set_replacement(journal), vm::error_t,
                       "The journal of an interrupted replacement of files, " + journal.string() + ", is damaged",
                       "It cannot tell which files to finish; the files it was about may be a mix of old and new "
                       "versions. Remove it and replace them again",
                       "recover_file_set_replacement");
        EXPECT_TRUE(fs::exists(journal));
    };
    // b.txt.new exists, so only the damage in each case makes the journal unacceptable.
    dir.write("b.txt.new", "new b");
    const std::string whole = kestrix::test::file_set_journal({{dir / "b.txt.new", dir / "b.txt"}});
    // Dropping just the last four bytes is enough to be refused.
    damaged(whole.substr(0, whole.size() - 4)); // cut short
    damaged("garbage\n");
    // A staged file that is not its target's ".new" or temporary file.
    damaged(kestrix::test::file_set_journal({{dir / "c.txt", dir / "b.txt"}}));
    damaged(kestrix::test::file_set_journal({{"b.txt.new", "b.txt"}})); // relative paths
    // After all four refusals neither b.txt nor c.txt has been touched.
    EXPECT_EQ(dir.read("b.txt"), "old b.txt");
    EXPECT_EQ(dir.read("c.txt"), "old c.txt");
}

} // namespace
