#pragma once
// The one error type of the program: what failed, why, and which operation
// failed. The same object doubles as a warning (severity 1) that goes to the
// warning sink (standard error unless replaced) instead of being thrown.

#include <exception>
#include <functional>
#include <string>

namespace vorel::mediator {

class error_t : public std::exception {
public:
    /// reason and source are "unknown" when there is nothing to say; lines
    /// holding "unknown" are left out of what().
    error_t(std::string message, std::string reason, std::string source, int severity = 0);
    ~error_t() override;

    /// "Error: " (or "Warning: ") + message, then "\nReason: " + reason and
    /// "\nSource: " + source unless they are "unknown", then "\n". The text
    /// stays valid until the next call of what() or the error's destruction.
    const char* what() const noexcept override;

    virtual std::string message() const;
    virtual std::string reason() const;
    virtual std::string source() const;
    virtual int severity() const;
    virtual void set_severity(int severity);
    /// Throws a copy of this object with its dynamic type.
    [[noreturn]] virtual void raise() const;

private:
    std::string message_;
    std::string reason_;
    std::string source_;
    mutable std::string text_;
    int severity_;
};

class network_error_t : public error_t {
public:
    using error_t::error_t;
    [[noreturn]] void raise() const override;
};

class parser_error_t : public error_t {
public:
    using error_t::error_t;
    [[noreturn]] void raise() const override;
};

/// Thrown out of a progress report once a stop has been requested. raise()
/// is deliberately not overridden: a raised copy is a plain error_t.
class gracefully_stop_exception : public error_t {
public:
    gracefully_stop_exception();
};

/// Receives every warning the program reports (severity 1). A program with
/// no terminal collects them to show them its own way.
using warning_sink = std::function<void(const error_t& warning)>;

/// Makes sink the process's warning sink and returns the one it replaces;
/// an empty sink stands for the default, which writes the warning's what()
/// to standard error. Warnings from any thread reach the sink one at a time,
/// and never after set_warning_sink has returned the sink it replaced.
warning_sink set_warning_sink(warning_sink sink);

/// Hands the error to the warning sink as a warning (severity 1) and
/// returns: warnings never interrupt the caller.
void report_warning(error_t warning);

/// Installs a sink for its lifetime and then puts the previous one back.
class scoped_warning_sink {
public:
    explicit scoped_warning_sink(warning_sink sink) : previous_(set_warning_sink(std::move(sink))) {}
    ~scoped_warning_sink() { set_warning_sink(std::move(previous_)); }
    scoped_warning_sink(const scoped_warning_sink&) = delete;
    scoped_warning_sink& operator=(const scoped_warning_sink&) = delete;

private:
    warning_sink previous_;
};

} // namespace vorel::mediator
