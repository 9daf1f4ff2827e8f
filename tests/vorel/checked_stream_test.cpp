#include "vorel/core/checked_stream.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorel::mediator;
namespace vm = vorel::mediator; // glibc has an error_t of its own
using kestrix::test::temp_dir;

TEST(CheckedStream, OpeningAMissingFileNamesThePath) {
    const temp_dir dir;
    const auto missing = dir / "missing.txt";
    EXPECT_ERROR_T(ifstream stream(missing), vm::error_t, "Failed to open file '" + missing.string() + "'", "unknown",
                   "ifstream");
    try {
        ifstream stream(missing);
    } catch (const vm::error_t& e) {
        // A source line naming ifstream, no reason line.
        EXPECT_EQ(std::string(e.what()), "Error: Failed to open file '" + missing.string() + "'\nSource: ifstream\n");
    }
}

TEST(CheckedStream, OpeningAnUnwritablePathFails) {
    const temp_dir dir;
    const auto target = dir / "no-such-dir" / "x.txt";
    EXPECT_ERROR_T(ofstream stream(target), vm::error_t, "Failed to open file '" + target.string() + "'", "unknown",
                   "ofstream");
}

TEST(CheckedStream, WritesAndReadsBack) {
    const temp_dir dir;
    {
        ofstream out(dir / "a.txt");
        out << "hello\n";
        out.close_checked();
    }
    ifstream in(dir / "a.txt");
    std::string word;
    in >> word;
    EXPECT_EQ(word, "hello");
    EXPECT_NO_THROW(in.check_read());
}

// A file size limit makes writes fail with EFBIG as a full disk would with
// ENOSPC; the limit is set in a child process so the test runner keeps its own.
TEST(CheckedStream, AFailedWriteIsReportedNotSwallowed) {
    const temp_dir dir;
    const auto target = dir / "big.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            ofstream out(target);
            out << std::string(64 * 1024, 'x');
            out.close_checked();
        } catch (const vm::error_t& e) {
            const bool expected = e.message() == "Failed to write file '" + target.string() + "'" &&
                                  e.source() == "ofstream" && e.reason() != "unknown";
            _exit(expected ? 0 : 2);
        }
        _exit(1); // the failure went unnoticed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
