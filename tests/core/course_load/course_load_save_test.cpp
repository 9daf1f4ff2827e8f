// A save that fails leaves the previous file as it was.
#include "kestrix/course_load.hpp"

#include "core/course_load/course_load_fixture.hpp"
#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrix::detail;
using namespace kestrix::test;
namespace vm = vorel::mediator;
namespace fs = std::filesystem;

namespace {

// Counts the entries of a directory, to show that a save left no file beside the target.
std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Runs save in a child process and returns its exit status: 0 when it
// failed with the expected message, 1 when it succeeded, 2 for another error.
template <typename Prepare>
int save_in_child(CourseLoad& load, const fs::path& target, const std::string& expected_message, Prepare prepare) {
    // The child works on its own copy of the process, so setuid or setrlimit in prepare() never
    // changes the test runner itself.
    const pid_t child = fork();
    if (child == 0) {
        prepare();
        try {
            load.Save(target);
        } catch (const vm::error_t& e) {
            // _exit ends the child without running the destructors of its copied fixture objects;
            // the exit code tells the parent which outcome occurred.
            _exit(e.message() == expected_message ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    // Returns -1 if fork or waitpid fails or the child was killed by a signal, so a test expecting
    // 0 fails.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct course_load_save_test : testing::Test {
    TimetableSnapshot snapshot = fixture_snapshot();
    save_status_log log;
    temp_dir dir;
    // Declared after log, so log already exists when its callback is created here; members are
    // built in declaration order.
    CourseLoad load{snapshot, log.callback()};
    std::string previous;

    // Writes the previous file with a separate load whose callback is null, so no save report
    // reaches the fixture's log.
    void SetUp() override {
        // The previous file: a course load of one course.
        CourseLoad earlier(snapshot, nullptr);
        earlier.SelectStudySession(0);
        earlier.SelectCourses({"MAT137Y1"});
        earlier.GenerateTimetables(quiet_progress(), no_statistics());
        earlier.Save(dir / "load.cld");
        previous = dir.read("load.cld");
        // Checked in SetUp so that every test starts from this known 34-byte file.
        ASSERT_EQ(previous, "CLD3\ncourses_artsci.txt\tMAT137Y1Y\n");

        // The one to save over it: longer.
        load.SelectStudySession(0);
        // All three courses have a single arrangement, so the load reaches configs_selected at
        // once and can generate.
        load.SelectCourses({"MAT137Y1", "BIO120H1", "CHM299H1_F_L0301"});
        load.GenerateTimetables(quiet_progress(), no_statistics());
        // Clears the reports from selection and generation, so tests see only what Save sends.
        log.reports.clear();
    }
};

} // namespace

// A successful save overwrites the previous file and leaves it the only entry in the directory.
TEST_F(course_load_save_test, ASaveReplacesThePreviousFile) {
    load.Save(dir / "load.cld");
    // Courses in the configuration's order: fewest alternatives first.
    EXPECT_EQ(dir.read("load.cld"), "CLD3\ncourses_artsci.txt\tCHM299H1_F_L0301F\ncourses_artsci.txt\tBIO120H1F\n"
                                    "courses_artsci.txt\tMAT137Y1Y\n");
    EXPECT_EQ(entries(dir.path()), 1u);
}

// Writing into a directory that does not exist fails in ofstream. The load keeps an empty file
// name, stays unsaved and reports nothing.
TEST_F(course_load_save_test, AMissingDirectoryIsReportedAndNothingChanges) {
    const auto target = dir / "missing" / "load.cld";
    EXPECT_ERROR_T(load.Save(target), vm::error_t, "Failed to open file '" + target.string() + "'", "unknown",
                   "ofstream");
    EXPECT_EQ(load.GetFileName(), "");
    EXPECT_FALSE(load.IsSaved());
    EXPECT_TRUE(log.reports.empty());
}

TEST_F(course_load_save_test, AnUnwritableDirectoryKeepsThePreviousFile) {
    const auto target = dir / "load.cld";
    const std::string expected = "Failed to open file '" + target.string() + "'";
    // Directory permissions don't stop the superuser, so the save runs in a child that has given
    // up those rights.
    if (geteuid() == 0) {
        // The superuser writes anywhere: save as an ordinary user instead.
        ASSERT_EQ(save_in_child(load, target, expected,
                                [] {
                                    // The group is changed before the user, because after leaving
                                    // root setgid would be refused; either failure exits 3 and
                                    // fails the assertion.
                                    if (setgid(65534) != 0 || setuid(65534) != 0)
                                        _exit(3);
                                }),
                  0);
    } else {
        // Leaves the directory readable and searchable but not writable, so no new file can be
        // created in it.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_ERROR_T(load.Save(target), vm::error_t, expected, "unknown", "ofstream");
        // Write permission is restored before the checks below and before the temporary directory
        // is removed.
        fs::permissions(dir.path(), fs::perms::owner_all);
        // Checked only here, because in the superuser branch the reports and save state change
        // inside the child process.
        EXPECT_TRUE(log.reports.empty());
        EXPECT_FALSE(load.IsSaved());
    }
    EXPECT_EQ(dir.read("load.cld"), previous);
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST_F(course_load_save_test, AFullDiskKeepsThePreviousFile) {
    const auto target = dir / "load.cld";
    // Files may not grow beyond 40 bytes: the new content has more.
    ASSERT_EQ(save_in_child(load, target, "Failed to write file '" + target.string() + "'",
                            [] {
                                // With SIGXFSZ ignored, writing past the limit becomes a write
                                // error instead of killing the child, so Save can report "Failed
                                // to write".
                                std::signal(SIGXFSZ, SIG_IGN);
                                // The previous file is 34 bytes and the new content is 100, so the
                                // limit lets the file open but cuts the write short.
                                rlimit limit{40, 40};
                                setrlimit(RLIMIT_FSIZE, &limit);
                            }),
              0);
    // After the failed write, the old content is intact and no other file remains.
    EXPECT_EQ(dir.read("load.cld"), previous);
    EXPECT_EQ(entries(dir.path()), 1u);
}
