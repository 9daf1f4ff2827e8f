// kestrix-cli: the program's main use without a display, for scripting,
// checking data and measuring. Exit status: 0 success, 1 error (its full
// text on standard error), 2 usage error (with the usage text), 130 stopped
// by Ctrl-C.
#include "arguments.hpp"
#include "commands.hpp"
#include "interrupt.hpp"

#include "kestrix/program_info.hpp"
#include "vorel/core/error.hpp"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace cli = kestrix::cli;

constexpr int exit_error = 1;
constexpr int exit_usage = 2;
constexpr int exit_stopped = 130; // as a shell reports a program ended by SIGINT

// Runs the parsed command with standard output as its stream and returns the command's status.
// command_kind::none falls through to the usage status 2.
int dispatch(const cli::arguments& args) {
    switch (args.command) {
    case cli::command_kind::sessions: return cli::run_sessions(args, std::cout);
    case cli::command_kind::courses: return cli::run_courses(args, std::cout);
    case cli::command_kind::plan: return cli::run_plan(args, std::cout);
    case cli::command_kind::generate: return cli::run_generate(args, std::cout);
    case cli::command_kind::update: return cli::run_update(args, std::cout);
    case cli::command_kind::publish: return cli::run_publish(args, std::cout);
    case cli::command_kind::none: break;
    }
    return exit_usage;
}

// what() texts may or may not end in a newline. Either way, the error ends with exactly one
// newline, and an empty text prints just a newline.
void print_error(const char* text) {
    const std::string message(text);
    std::cerr << message;
    if (message.empty() || message.back() != '\n')
        std::cerr << '\n';
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    cli::arguments args;
    try {
        args = cli::parse_arguments(words);
    } catch (const cli::usage_error& error) {
        // Parsing failed before args was filled, so the usage text is chosen from the command
        // guessed from the raw words.
        std::cerr << "kestrix-cli: " << error.what() << "\n\n" << cli::usage_text(cli::guess_command(words));
        return exit_usage;
    }
    if (args.help) {
        std::cout << cli::usage_text(args.command);
        return 0;
    }
    if (args.version) {
        std::cout << "kestrix-cli " << kestrix::detail::program_version_text() << '\n';
        return 0;
    }

    // The handler is installed only after the help and version paths return, so Ctrl-C during
    // those keeps the default action.
    cli::install_interrupt_handler();
    int status;
    try {
        status = dispatch(args);
    } catch (const vorel::mediator::gracefully_stop_exception&) {
        // Flushing standard output first puts what the command already wrote ahead of the stop
        // message.
        std::cout.flush();
        std::cerr << "kestrix-cli: stopped (Ctrl-C)\n";
        return exit_stopped;
    } catch (const std::exception& error) {
        std::cout.flush();
        print_error(error.what());
        return exit_error;
    }
    std::cout.flush();
    // A failed write anywhere in the command leaves cout in a failed state. The flush brings it
    // out here and turns the result into status 1, whatever the command returned.
    if (!std::cout) {
        std::cerr << "Error: Failed to write to standard output\n";
        return exit_error;
    }
    return status;
}
