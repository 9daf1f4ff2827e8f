/*
 * Tests check_path and move_file. check_path requires a path to be a file, a directory or either,
 * and to exist when its last argument is true. move_file renames a file; its third argument allows
 * replacing an existing target, and its fourth requires both paths to share a directory. Every
 * refusal is an error_t naming the paths, raised before any file is touched. A failure of the
 * rename itself also becomes an error_t.
 */
#include "vorel/core/path_helpers.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <filesystem>

using namespace vorel::mediator;
namespace vm = vorel::mediator; // glibc has an error_t of its own
using kestrix::test::temp_dir;
namespace fs = std::filesystem;

TEST(CheckPath, AcceptsAndRefusesByKind) {
    const temp_dir dir;
    const auto file = dir.write("a.txt", "x");
    const auto folder = dir.path();
    const auto missing = dir / "missing";

    EXPECT_NO_THROW(check_path(folder, path_kind::any, true));
    EXPECT_NO_THROW(check_path(folder, path_kind::directory, true));
    EXPECT_NO_THROW(check_path(file, path_kind::file, true));
    // A missing path passes when existence is not required; the kind is not held against it.
    EXPECT_NO_THROW(check_path(missing, path_kind::file, false));

    // A directory is refused as a file even without requiring existence, and the message calls it
    // a directory.
    EXPECT_ERROR_T(check_path(folder, path_kind::file, false), vm::error_t,
                   "Unable to perform operation to directory " + folder.string(),
                   "A file is required for this type of operation", "check_path");
    EXPECT_ERROR_T(check_path(file, path_kind::directory, false), vm::error_t,
                   "Unable to perform operation to file " + file.string(),
                   "A directory is required for this type of operation", "check_path");
    EXPECT_ERROR_T(check_path(missing, path_kind::any, true), vm::error_t,
                   "Unable to work with the file or directory " + missing.string(),
                   "The file or directory does not exist", "check_path");
}

TEST(MoveFile, RenamesWithinADirectory) {
    const temp_dir dir;
    const auto from = dir.write("a.new", "new");
    move_file(from, dir / "a.txt", false, true);
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(dir.read("a.txt"), "new");
}

TEST(MoveFile, RefusesBeforeTouchingAnything) {
    const temp_dir dir;
    const auto from = dir.write("a.new", "new");
    const auto to = dir.write("a.txt", "old");
    const std::string message = "Unable to rename " + from.string() + " to " + to.string();
    // Replacing is not allowed and a.txt exists; both files keep their content afterwards.
    EXPECT_ERROR_T(move_file(from, to, false, true), vm::error_t, message, "The file at the new location already exists",
                   "move_file");
    EXPECT_EQ(dir.read("a.new"), "new");
    EXPECT_EQ(dir.read("a.txt"), "old");

    fs::create_directory(dir / "sub");
    const auto elsewhere = dir / "sub" / "a.txt";
    // Replacing is allowed here, so the only refusal is the different directory, and the source
    // stays in place.
    EXPECT_ERROR_T(move_file(from, elsewhere, true, true), vm::error_t,
                   "Unable to rename " + from.string() + " to " + elsewhere.string(),
                   "The two files are not in the same directory", "move_file");
    EXPECT_TRUE(fs::exists(from));

    const auto missing = dir / "missing.new";
    // A missing source is reported by check_path, with check_path as the source, rather than by
    // move_file's own texts.
    EXPECT_ERROR_T(move_file(missing, to, true, true), vm::error_t,
                   "Unable to work with the file or directory " + missing.string(),
                   "The file or directory does not exist", "check_path");
}

TEST(MoveFile, ReplacesWhenAllowed) {
    const temp_dir dir;
    const auto from = dir.write("a.new", "new");
    move_file(from, dir.write("a.txt", "old"), true, true);
    EXPECT_EQ(dir.read("a.txt"), "new");
}

// Renaming onto a directory passes move_file's checks but fails in the file system; the error
// keeps move_file's message and source and carries a reason from the failure, so only "not
// unknown" is checked.
TEST(MoveFile, FileSystemFailuresBecomeErrors) {
    const temp_dir dir;
    const auto from = dir.write("a.new", "new");
    fs::create_directory(dir / "a.txt"); // renaming a file over a directory fails
    try {
        move_file(from, dir / "a.txt", true, true);
        FAIL() << "expected an error";
    } catch (const vm::error_t& e) {
        EXPECT_EQ(e.message(), "Unable to rename " + from.string() + " to " + (dir / "a.txt").string());
        EXPECT_EQ(e.source(), "move_file");
        EXPECT_NE(e.reason(), "unknown");
    }
}
