/*
 * Runs a program as a child process and collects what it writes. run_program and run_cli fork,
 * point the child's standard input at /dev/null and its standard output and error at pipes, change
 * to the given directory and exec. collect then polls the read ends until each reaches its end,
 * sends SIGKILL once a two-minute deadline passes, and reaps the child into a cli_result.
 * cli_on_terminal starts the child the same way but puts standard error on a pseudo-terminal and
 * can limit its address space. It keeps its descriptors open so that wait_for_terminal_text and
 * interrupt can be called before wait, which hands the descriptors to collect and marks them as
 * gone.
 */
#include "cli_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace kestrix::test {

namespace {

using clock_type = std::chrono::steady_clock;
// Measured from the moment collect starts polling, not from the fork.
constexpr auto run_limit = std::chrono::minutes(2);

/// argv for execv, built before fork: only async-signal-safe calls are
/// allowed between fork and exec in a process with threads.
struct argv_storage {
    explicit argv_storage(const std::vector<std::string>& args) : argv_storage(KESTRIX_CLI_PROGRAM, args) {}
    argv_storage(const std::string& program, const std::vector<std::string>& args) : words{program} {
        words.insert(words.end(), args.begin(), args.end());
        // The pointers are taken only after words has all its elements, because a later insertion
        // could reallocate the vector and move the strings' buffers; argv_storage must also
        // outlive the execv call.
        for (auto& word : words)
            pointers.push_back(word.data());
        // execv needs the argument array to end with a null pointer.
        pointers.push_back(nullptr);
    }
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

// Turns a failed system call into an exception that names the call and carries errno.
void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed: errno " + std::to_string(errno));
}

/// Reads what is available from fd into text; false at the end of the data.
bool drain(int fd, std::string& text) {
    char buffer[65536];
    // One read per call, up to 64 KiB; when more is waiting, poll reports it again and collect
    // calls drain again.
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    // A count of 0 is the end of a pipe. EINTR and EAGAIN keep the stream open; any other error
    // ends it like the end of data.
    if (count > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
        return true;
    }
    // A pseudo-terminal's master reports EIO once the last slave closed.
    return count < 0 && (errno == EINTR || errno == EAGAIN);
}

cli_result collect(pid_t pid, std::vector<std::pair<int, std::string*>> streams) {
    const auto deadline = clock_type::now() + run_limit;
    bool killed = false;
    while (!streams.empty()) {
        std::vector<pollfd> fds;
        for (const auto& [fd, text] : streams)
            fds.push_back({fd, POLLIN, 0});
        // The 200 ms timeout lets the loop check the deadline even while the child writes nothing.
        const int ready = ::poll(fds.data(), fds.size(), 200);
        if (ready < 0 && errno != EINTR)
            check(false, "poll");
        // Goes backwards because fds and streams share indices, so erasing entry i does not shift
        // the entries still to be visited.
        for (std::size_t i = fds.size(); i-- > 0;) {
            // revents also reports POLLHUP and POLLERR, which lead to drain, where read returns 0
            // or fails and the stream is removed.
            if (fds[i].revents == 0)
                continue;
            if (!drain(streams[i].first, *streams[i].second)) {
                ::close(streams[i].first);
                streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // After SIGKILL the loop goes on until the streams end, which happens once the child's
        // descriptors close.
        if (!killed && clock_type::now() > deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    int wait_status = 0;
    // Retries only on EINTR; any other waitpid error throws.
    while (::waitpid(pid, &wait_status, 0) < 0)
        check(errno == EINTR, "waitpid");
    cli_result result;
    // status keeps its -1 when a signal ended the child, and signal keeps 0 on a normal exit.
    if (WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    else if (WIFSIGNALED(wait_status))
        result.signal = WTERMSIG(wait_status);
    return result;
}

} // namespace

// Existing files at the destination are replaced; other files there are left in place.
void copy_cli_fixture(const std::string& fixture, const std::filesystem::path& destination) {
    std::filesystem::create_directories(destination);
    std::filesystem::copy(std::filesystem::path(KESTRIX_TEST_FIXTURES_DIR) / "cli" / fixture, destination,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

cli_result run_cli(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    std::vector<std::string> argv{KESTRIX_CLI_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, cwd);
}

std::string cli_program() { return KESTRIX_CLI_PROGRAM; }

cli_result run_program(const std::vector<std::string>& program_and_args, const std::filesystem::path& cwd) {
    // at(0) throws std::out_of_range on an empty list, before any pipe or fork.
    argv_storage argv(program_and_args.at(0),
                      std::vector<std::string>(program_and_args.begin() + 1, program_and_args.end()));
    // Built before the fork so that the child makes no allocation between fork and exec.
    const std::string directory = cwd.string();
    int out_pipe[2], err_pipe[2];
    // O_CLOEXEC keeps the pipe ends out of the executed program; dup2 clears the flag on
    // descriptors 1 and 2, so only those survive the exec.
    check(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
    check(::pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");
    const pid_t pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        const int null_input = ::open("/dev/null", O_RDONLY);
        // Any failure in setting up the child exits with 127, the same status as a failed execv.
        if (null_input < 0 || ::dup2(null_input, 0) < 0 || ::dup2(out_pipe[1], 1) < 0 || ::dup2(err_pipe[1], 2) < 0 ||
            ::chdir(directory.c_str()) != 0)
            ::_exit(127);
        ::execv(argv.pointers[0], argv.pointers.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // The parent closed its copies of the write ends just above; without that, the pipes would
    // never reach their end and collect would wait for the deadline.
    std::string out, err;
    cli_result result = collect(pid, {{out_pipe[0], &out}, {err_pipe[0], &err}});
    result.out = std::move(out);
    result.err = std::move(err);
    return result;
}

cli_on_terminal::cli_on_terminal(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                                 unsigned long long memory_limit) {
    argv_storage argv(args);
    const std::string directory = cwd.string();
    // O_NOCTTY keeps the test process from taking this terminal as its controlling terminal.
    terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(terminal_ >= 0, "posix_openpt");
    check(::grantpt(terminal_) == 0 && ::unlockpt(terminal_) == 0, "grantpt");
    // Opened before the fork, so that the terminal has a slave from the
    // start: a master without one reads as closed.
    const int slave = ::open(::ptsname(terminal_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(slave >= 0, "open pseudo-terminal");
    int out_pipe[2];
    check(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
    // Built before the fork; a memory_limit of 0 skips setrlimit in the child, leaving the address
    // space unlimited.
    const rlimit limit{memory_limit, memory_limit};
    pid_ = ::fork();
    check(pid_ >= 0, "fork");
    if (pid_ == 0) {
        const int null_input = ::open("/dev/null", O_RDONLY);
        if (null_input < 0 || ::dup2(null_input, 0) < 0 || ::dup2(out_pipe[1], 1) < 0 ||
            ::dup2(slave, 2) < 0 || ::chdir(directory.c_str()) != 0 || (memory_limit != 0 && ::setrlimit(RLIMIT_AS, &limit) != 0))
            ::_exit(127);
        ::execv(argv.pointers[0], argv.pointers.data());
        ::_exit(127);
    }
    ::close(slave);
    ::close(out_pipe[1]);
    // The parent closed its slave above, so the master reads as closed once the child's copy of
    // the slave closes.
    out_ = out_pipe[0];
}

// After wait() every field is -1, so a finished program is neither killed nor its descriptors
// closed twice.
cli_on_terminal::~cli_on_terminal() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0)
        ::close(terminal_);
    if (out_ >= 0)
        ::close(out_);
}

// Text accumulates in terminal_text_ across calls, so text read earlier still matches and also
// ends up in wait's err.
bool cli_on_terminal::wait_for_terminal_text(std::string_view text, std::chrono::seconds timeout) {
    const auto deadline = clock_type::now() + timeout;
    while (terminal_text_.find(text) == std::string::npos) {
        if (terminal_ < 0 || clock_type::now() > deadline)
            return false;
        pollfd fd{terminal_, POLLIN, 0};
        // Once the terminal is closed and set to -1, the loop ends at the next check and wait no
        // longer reads it.
        if (::poll(&fd, 1, 100) > 0 && !drain(terminal_, terminal_text_)) {
            ::close(terminal_);
            terminal_ = -1;
        }
    }
    return true;
}

void cli_on_terminal::interrupt() { ::kill(pid_, SIGINT); }

cli_result cli_on_terminal::wait() {
    // The terminal is added only if wait_for_terminal_text has not already found its end.
    std::vector<std::pair<int, std::string*>> streams{{out_, &out_text_}};
    if (terminal_ >= 0)
        streams.emplace_back(terminal_, &terminal_text_);
    cli_result result = collect(pid_, streams);
    // collect closed each descriptor it read to its end and reaped the child, so the fields are
    // reset for the destructor.
    pid_ = -1;
    terminal_ = -1;
    out_ = -1;
    result.out = out_text_;
    result.err = terminal_text_;
    return result;
}

} // namespace kestrix::test
