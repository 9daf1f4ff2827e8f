#include "vorel/core/atomic_file.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <csignal>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorel::mediator;
namespace vm = vorel::mediator; // glibc has an error_t of its own
using kestrix::test::temp_dir;
namespace fs = std::filesystem;

namespace {

std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

} // namespace

TEST(AtomicFile, ReplacesTheContentAndLeavesNoTemporaryFile) {
    const temp_dir dir;
    dir.write("a.txt", "old");
    write_file_atomically(dir / "a.txt", [](std::ostream& out) { out << "new content\n"; });
    EXPECT_EQ(dir.read("a.txt"), "new content\n");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AThrowingWriterLeavesTheOldFile) {
    const temp_dir dir;
    dir.write("a.txt", "old");
    EXPECT_THROW(write_file_atomically(dir / "a.txt",
                                       [](std::ostream& out) {
                                           out << "half";
                                           throw std::runtime_error("stop");
                                       }),
                 std::runtime_error);
    EXPECT_EQ(dir.read("a.txt"), "old");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AnUnwritableDirectoryIsAnError) {
    const temp_dir dir;
    const auto target = dir / "missing-dir" / "a.txt";
    EXPECT_ERROR_T(write_file_atomically(target, [](std::ostream& out) { out << "x"; }), vm::error_t,
                   "Failed to open file '" + target.string() + "'", "unknown", "ofstream");
}

TEST(AtomicFile, AFullDiskKeepsTheOldFile) {
    const temp_dir dir;
    dir.write("a.txt", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            write_file_atomically(dir / "a.txt", [](std::ostream& out) { out << std::string(64 * 1024, 'x'); });
        } catch (const vm::error_t& e) {
            _exit(e.message() == "Failed to write file '" + (dir / "a.txt").string() + "'" ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("a.txt"), "old");
    EXPECT_EQ(entries(dir.path()), 1u);
}
