#pragma once
// kestrix-cli as a process: run to its end with its output collected, or
// started with standard error on a pseudo-terminal (where it draws its
// progress bar) so that a test can watch the bar and press Ctrl-C.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kestrix::test {

struct cli_result {
    /// The exit status, or -1 when a signal ended the program.
    int status = -1;
    /// The signal that ended the program, or 0.
    int signal = 0;
    std::string out;
    std::string err;
};

/// A copy of tests/fixtures/cli/<fixture> (a data directory, or a directory
/// of files) at destination.
void copy_cli_fixture(const std::string& fixture, const std::filesystem::path& destination);

/// Runs kestrix-cli with args in directory cwd, standard input /dev/null.
/// A program still running after two minutes is killed (the result then
/// shows SIGKILL).
cli_result run_cli(const std::vector<std::string>& args, const std::filesystem::path& cwd);

/// Runs any program the same way: argv[0] is its path.
cli_result run_program(const std::vector<std::string>& argv, const std::filesystem::path& cwd);

/// The path of kestrix-cli.
std::string cli_program();

/// kestrix-cli with standard error on a pseudo-terminal and standard output
/// on a pipe. Its address space is limited to memory_limit bytes (0: no
/// limit), so that a run that fails to stop cannot take the machine's memory.
class cli_on_terminal {
public:
    cli_on_terminal(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                    unsigned long long memory_limit);
    /// Kills the program if it still runs.
    ~cli_on_terminal();
    cli_on_terminal(const cli_on_terminal&) = delete;
    cli_on_terminal& operator=(const cli_on_terminal&) = delete;

    /// Reads the terminal until text has appeared; false when the program
    /// closed the terminal or the time ran out first.
    bool wait_for_terminal_text(std::string_view text, std::chrono::seconds timeout);
    /// Sends SIGINT, as Ctrl-C on the terminal does.
    void interrupt();
    /// Waits for the end (killing the program after two minutes) and returns
    /// the status and everything written; err is the terminal's text.
    cli_result wait();

private:
    pid_t pid_ = -1;
    int terminal_ = -1; ///< master side of the pseudo-terminal
    int out_ = -1;      ///< read end of the standard output pipe
    std::string terminal_text_;
    std::string out_text_;
};

} // namespace kestrix::test
