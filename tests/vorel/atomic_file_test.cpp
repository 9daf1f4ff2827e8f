/*
 * Tests write_file_atomically and remove_stale_temporaries on real files in a fresh temporary
 * directory. Each test sets up the situation with temp_dir, makes the call, and then checks both
 * the content of the target and the listing of the directory, because a save that fails or
 * finishes must leave no temporary file behind. Write failures are made in a forked child under a
 * file size limit, so the test runner keeps its own limit. The child reports through its exit
 * code: 0 for the expected error, 1 when nothing was thrown, and 2 for a wrong message.
 */
#include "vorel/core/atomic_file.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <csignal>
#include <filesystem>
#include <ostream>
#include <set>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorel::mediator;
namespace vm = vorel::mediator; // glibc has an error_t of its own
using kestrix::test::temp_dir;
namespace fs = std::filesystem;

namespace {

// Counts entries of every kind directly in dir. After a save, a count of 1 means only the target
// is left.
std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A set, so comparisons do not depend on the order the directory is listed in.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

void write_new(const fs::path& target) {
    write_file_atomically(target, [](std::ostream& out) { out << "new"; });
}

// A process id that no running process has: a child that has been waited for.
pid_t finished_process() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Waiting reaps the child, so its id no longer names even a zombie.
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(AtomicFile, ReplacesTheContentAndLeavesNoTemporaryFile) {
    const temp_dir dir;
    dir.write("a.txt", "old");
    write_file_atomically(dir / "a.txt", [](std::ostream& out) { out << "new content\n"; });
    EXPECT_EQ(dir.read("a.txt"), "new content\n");
    // The one remaining entry shows that the temporary did not outlive the save.
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AThrowingWriterLeavesTheOldFile) {
    const temp_dir dir;
    dir.write("a.txt", "old");
    // The writer's own exception comes out unchanged as std::runtime_error, and the half-written
    // text never reaches a.txt.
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
    // The temporary cannot be created in a directory that does not exist, so the error comes from
    // the stream open, with reason "unknown".
    EXPECT_ERROR_T(write_file_atomically(target, [](std::ostream& out) { out << "x"; }), vm::error_t,
                   "Failed to open file '" + target.string() + "'", "unknown", "ofstream");
}

TEST(AtomicFile, AFullDiskKeepsTheOldFile) {
    const temp_dir dir;
    dir.write("a.txt", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child, so the save sees an ordinary failed write.
        std::signal(SIGXFSZ, SIG_IGN);
        // A soft and hard limit of 1024 bytes, which the 64 KiB writer goes past.
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            write_file_atomically(dir / "a.txt", [](std::ostream& out) { out << std::string(64 * 1024, 'x'); });
        } catch (const vm::error_t& e) {
            _exit(e.message() == "Failed to write file '" + (dir / "a.txt").string() + "'" ? 0 : 2);
        }
        // Reached only if the save reported no error at all.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("a.txt"), "old");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, SavesThroughSymbolicLinksToTheFileTheyName) {
    const temp_dir dir;
    fs::create_directory(dir / "real");
    dir.write("real/load.cld", "old");
    fs::create_symlink("real/load.cld", dir / "link.cld");
    fs::create_symlink(dir / "link.cld", dir / "second_link.cld"); // a chain, absolute
    write_new(dir / "second_link.cld");
    EXPECT_EQ(dir.read("real/load.cld"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.cld"));
    EXPECT_TRUE(fs::is_symlink(dir / "second_link.cld"));
    // No temporary is left next to the file the links name, and both links are still links, not
    // regular files put in their place.
    EXPECT_EQ(names_in(dir / "real"), std::set<std::string>{"load.cld"});

    // A link to nothing yet: the file it names is made.
    fs::create_symlink("real/made.cld", dir / "dangling.cld");
    write_new(dir / "dangling.cld");
    EXPECT_EQ(dir.read("real/made.cld"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.cld"));
}

TEST(AtomicFile, RefusesToReplaceWhatIsNotARegularFile) {
    const temp_dir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("pipe", dir / "link_to_pipe");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (dir / "socket").string();
    // The address is zero-initialised, so a path shorter than sun_path keeps its terminating zero
    // after the copy.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    // bind creates the socket file that the save must refuse.
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const auto refused = [&](const std::string& name, const std::string& what) {
        EXPECT_ERROR_T(write_new(dir / name), vm::error_t, "Unable to save file '" + (dir / name).string() + "'",
                       what + ", not a regular file: only regular files are saved over", "check_save_target");
    };
    refused("pipe", "It is a named pipe (FIFO)");
    // The link is followed, and the refusal names the type of the pipe it leads to.
    refused("link_to_pipe", "It is a named pipe (FIFO)");
    refused("folder", "It is a directory");
    refused("socket", "It is a socket");
    close(listener);
    // Everything is as it was, and no temporary file is left.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_symlink(dir / "link_to_pipe"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_socket(dir / "socket"));
    // The type check comes before any temporary is made, so the listing holds only the four
    // entries the test made.
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"folder", "link_to_pipe", "pipe", "socket"}));
}

TEST(AtomicFile, KeepsThePermissionsAndOwnerOfTheFileItReplaces) {
    const temp_dir dir;
    for (const auto mode : {fs::perms::owner_read | fs::perms::owner_write,
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                            fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
        dir.write("a.txt", "old");
        // Setting the mode after each rewrite makes every round start from exactly that mode.
        fs::permissions(dir / "a.txt", mode);
        write_new(dir / "a.txt");
        EXPECT_EQ(fs::status(dir / "a.txt").permissions(), mode);
        EXPECT_EQ(dir.read("a.txt"), "new");
    }
    // A new file gets what any new file gets here.
    const mode_t mask = umask(0);
    umask(mask);
    write_new(dir / "b.txt");
    struct stat made {};
    ASSERT_EQ(stat((dir / "b.txt").c_str(), &made), 0);
    // For example, a umask of 022 gives 0666 & ~022 = 0644.
    EXPECT_EQ(made.st_mode & 0777, 0666 & ~mask);

    if (geteuid() != 0)
        return; // only a privileged process can keep another user's file theirs
    dir.write("c.txt", "old");
    // Only root can give the file to these other ids.
    ASSERT_EQ(chown((dir / "c.txt").c_str(), 4321, 4322), 0);
    write_new(dir / "c.txt");
    struct stat kept {};
    ASSERT_EQ(stat((dir / "c.txt").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_uid, 4321u);
    EXPECT_EQ(kept.st_gid, 4322u);
}

TEST(StaleTemporaries, OnlyTheProgramsOwnFromFinishedProcessesAreRemoved) {
    const temp_dir dir;
    const std::string dead = std::to_string(finished_process());
    const std::string self = std::to_string(getpid());
    dir.write("x.cld.tmp-" + dead + "-3", "left by a killed save");
    dir.write("update.dat.tmp-" + dead + "-0", "left by a killed save");
    // A listed name is removed even though it lacks the temporary form.
    dir.write("courses_a.txt.new", "listed");
    // The running process's own temporaries stay, even in the matching form.
    dir.write("x.cld.tmp-" + self + "-1", "a save of this process");
    // Process 1 is always running, so its temporary stays.
    dir.write("y.tmp-1-2", "process 1 is running");
    dir.write("notes.tmp", "not ours");
    dir.write("other.txt.new", "not listed");
    // The part after the process id must be a number.
    dir.write("z.tmp-" + dead + "-x", "not the form");
    // A directory and a link in the matching form stay: only regular files are removed.
    fs::create_directory(dir / ("d.tmp-" + dead + "-1"));
    fs::create_symlink("notes.tmp", dir / ("l.tmp-" + dead + "-1"));

    const std::vector<std::string> listed{"courses_a.txt.new"};
    // The names it removed, which must match exactly what disappeared from the directory.
    const auto removed = remove_stale_temporaries(dir.path(), listed);
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()),
              (std::set<std::string>{"x.cld.tmp-" + dead + "-3", "update.dat.tmp-" + dead + "-0", "courses_a.txt.new"}));
    EXPECT_EQ(names_in(dir.path()),
              (std::set<std::string>{"x.cld.tmp-" + self + "-1", "y.tmp-1-2", "notes.tmp", "other.txt.new",
                                     "z.tmp-" + dead + "-x", "d.tmp-" + dead + "-1", "l.tmp-" + dead + "-1"}));
}
