/*
 * Implements error_t with its accessors and formatted what(), the raise() overrides that rethrow
 * each type as itself, and the process-wide warning sink. report_warning forces severity 1 and,
 * under one recursive mutex, passes the warning to the installed sink or to standard error;
 * set_warning_sink swaps sinks under the same mutex.
 */
#include "vorel/core/error.hpp"

#include <iostream>
#include <mutex>
#include <utility>

namespace vorel::mediator {

namespace {
// Compared by value in what(): a reason or source equal to this text is left out of the printed
// text.
const std::string unknown = "unknown";
}

error_t::error_t(std::string message, std::string reason, std::string source, int severity)
    : message_(std::move(message)), reason_(std::move(reason)), source_(std::move(source)),
      severity_(severity) {}

error_t::~error_t() = default;

const char* error_t::what() const noexcept {
    // The virtual accessors are used on purpose: a subclass that overrides
    // them changes the printed text too.
    text_ = severity() == 1 ? "Warning: " : "Error: ";
    text_ += message();
    if (const std::string r = reason(); r != unknown) {
        text_ += "\nReason: ";
        text_ += r;
    }
    if (const std::string s = source(); s != unknown) {
        text_ += "\nSource: ";
        text_ += s;
    }
    text_ += '\n';
    return text_.c_str();
}

std::string error_t::message() const { return message_; }
std::string error_t::reason() const { return reason_; }
std::string error_t::source() const { return source_; }
int error_t::severity() const { return severity_; }
void error_t::set_severity(int severity) { severity_ = severity; }
// throw *this copies with the static type of the class whose body it is in, which is why each
// subclass repeats this body in its own override.
void error_t::raise() const { throw *this; }

void network_error_t::raise() const { throw *this; }
void parser_error_t::raise() const { throw *this; }

gracefully_stop_exception::gracefully_stop_exception()
    : error_t("Unable to continue execution of algorithm",
              "The algorithm has been requested to stop", unknown) {}

namespace {

// Recursive: a sink may itself do something that warns.
std::recursive_mutex sink_mutex;
// Empty until set_warning_sink installs a sink; empty means standard error.
warning_sink current_sink;

} // namespace

warning_sink set_warning_sink(warning_sink sink) {
    const std::lock_guard lock(sink_mutex);
    // The swap leaves the old sink in the parameter, which is returned.
    std::swap(current_sink, sink);
    return sink;
}

void report_warning(error_t warning) {
    warning.set_severity(1);
    // The lock is held while the sink runs, so warnings reach it one at a time and it cannot be
    // replaced during a call.
    const std::lock_guard lock(sink_mutex);
    if (current_sink)
        current_sink(warning);
    else
        std::cerr << warning.what() << std::flush;
}

} // namespace vorel::mediator
