/*
 * Tests file_rollback, which records files before an update replaces them and can later put them
 * back. remember saves a file's content and modification time, or that it did not exist, and
 * restore, given the update lock, rewrites the saved files, deletes the ones that were new and
 * returns one message for each file it could not restore. clear drops the records so restore
 * changes nothing.
 */
#include "update/file_rollback.hpp"

#include "inventory/data_directory_lock.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;
using kestrix::detail::data_directory_update_lock;
using kestrix::detail::file_rollback;
using kestrix::test::temp_dir;
using namespace std::chrono_literals;

TEST(FileRollback, RestoresContentAndAgeAndRemovesNewFiles) {
    temp_dir dir;
    // The "\r\n" shows the content comes back byte for byte, line endings included.
    dir.write("sessions.txt", "old sessions\r\n");
    dir.write("altwkexcept.txt", "OLD100H1Y\n");
    // Set ten days back so the restored time can be told apart from the time of the rewrite.
    const auto old_time = fs::file_time_type::clock::now() - 240h;
    fs::last_write_time(dir / "sessions.txt", old_time);

    file_rollback rollback;
    rollback.remember(dir / "sessions.txt");
    // extra.dat does not exist yet; its absence is recorded, so restore removes the file written
    // later.
    rollback.remember(dir / "extra.dat");
    rollback.remember(dir / "altwkexcept.txt");
    EXPECT_FALSE(rollback.empty());

    dir.write("sessions.txt", "new sessions\n");
    dir.write("extra.dat", "new file");
    dir.write("altwkexcept.txt", "NEW100H1Y\n");
    // Remembering a replaced file again keeps its first record.
    rollback.remember(dir / "sessions.txt");

    const data_directory_update_lock lock(dir.path());
    // restore returns its failures, empty when every file came back, and leaves no records behind.
    EXPECT_TRUE(rollback.restore(lock).empty());
    EXPECT_TRUE(rollback.empty());
    EXPECT_EQ(dir.read("sessions.txt"), "old sessions\r\n");
    EXPECT_EQ(fs::last_write_time(dir / "sessions.txt"), old_time);
    EXPECT_EQ(dir.read("altwkexcept.txt"), "OLD100H1Y\n");
    EXPECT_FALSE(fs::exists(dir / "extra.dat"));
}

TEST(FileRollback, ClearKeepsTheReplacements) {
    temp_dir dir;
    dir.write("a.txt", "old");
    file_rollback rollback;
    rollback.remember(dir / "a.txt");
    dir.write("a.txt", "new");
    rollback.clear();
    const data_directory_update_lock lock(dir.path());
    EXPECT_TRUE(rollback.restore(lock).empty());
    EXPECT_EQ(dir.read("a.txt"), "new");
}

TEST(FileRollback, RefusesWhatItCannotKeep) {
    temp_dir dir;
    fs::create_directory(dir / "a directory");
    file_rollback rollback;
    // A directory cannot be remembered; the throw leaves no record either.
    EXPECT_THROW(rollback.remember(dir / "a directory"), vm::error_t);
    EXPECT_TRUE(rollback.empty());
}

TEST(FileRollback, ReportsWhatItCouldNotRestoreAndGoesOn) {
    temp_dir dir;
    dir.write("a.txt", "old a");
    dir.write("b.txt", "old b");
    file_rollback rollback;
    rollback.remember(dir / "a.txt");
    rollback.remember(dir / "b.txt");
    // a.txt is replaced by a directory with content: it cannot be put back.
    fs::remove(dir / "a.txt");
    fs::create_directory(dir / "a.txt");
    dir.write("a.txt/inside", "x");
    dir.write("b.txt", "new b");

    const data_directory_update_lock lock(dir.path());
    // The failure for a.txt does not stop b.txt from being restored.
    const auto failures = rollback.restore(lock);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("a.txt"), std::string::npos) << failures[0];
    EXPECT_EQ(dir.read("b.txt"), "old b");
}

} // namespace
