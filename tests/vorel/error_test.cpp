/*
 * Tests error_t's display text, its severity, its polymorphic raise, the fixed texts of
 * gracefully_stop_exception, and the replaceable sink that report_warning hands warnings to.
 * what() is built from message, reason, source and severity. A reason or source line is left out
 * only when it is exactly "unknown", and severity 1 turns the "Error" heading into "Warning".
 * Warnings go to standard error until a sink is installed. set_warning_sink returns the sink it
 * replaces, and scoped_warning_sink puts the previous sink back when it goes out of scope.
 */
#include "vorel/core/error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace vorel::mediator;
namespace vm = vorel::mediator; // glibc has an error_t of its own

namespace {

// One row of the what() test: a reason, source and severity go in, and the exact text expected
// out; name becomes the generated test's suffix.
struct what_case {
    const char* name;
    const char* reason;
    const char* source;
    int severity;
    const char* expected;
};

// gtest uses PrintTo to show a failing parameter, so only the case name is printed instead of
// every field.
void PrintTo(const what_case& c, std::ostream* out) { *out << c.name; }

class ErrorWhat : public testing::TestWithParam<what_case> {};

TEST_P(ErrorWhat, BuildsTheDisplayText) {
    const what_case& c = GetParam();
    // The message is the same in every case, so only reason, source and severity decide the text.
    const vm::error_t error("Unable to rename a to b", c.reason, c.source, c.severity);
    EXPECT_STREQ(error.what(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorWhat,
    testing::Values(
        what_case{"bare", "unknown", "unknown", 0, "Error: Unable to rename a to b\n"},
        what_case{"reason_and_source", "The file at the new location already exists", "move_file", 0,
                  "Error: Unable to rename a to b\nReason: The file at the new location already exists\n"
                  "Source: move_file\n"},
        what_case{"source_only", "unknown", "ifstream", 0, "Error: Unable to rename a to b\nSource: ifstream\n"},
        what_case{"reason_only", "why", "unknown", 0, "Error: Unable to rename a to b\nReason: why\n"},
        what_case{"warning", "unknown", "add_session", 1,
                  "Warning: Unable to rename a to b\nSource: add_session\n"},
        // Only the exact word "unknown" hides a line.
        what_case{"unknown_is_exact", "Unknown", "unknown ", 0,
                  "Error: Unable to rename a to b\nReason: Unknown\nSource: unknown \n"}),
    [](const testing::TestParamInfo<what_case>& info) { return std::string(info.param.name); });

// what() follows the current severity, so changing it after construction changes the heading.
TEST(Error, WhatFollowsSeverityChanges) {
    vm::error_t error("m", "unknown", "unknown");
    EXPECT_STREQ(error.what(), "Error: m\n");
    error.set_severity(1);
    EXPECT_EQ(error.severity(), 1);
    EXPECT_STREQ(error.what(), "Warning: m\n");
}

// Through an error_t reference, raise still throws the object's dynamic type, so a handler for the
// derived type catches it and the message survives.
TEST(Error, RaiseThrowsACopyOfTheDynamicType) {
    const network_error_t network("n", "r", "s");
    const vm::error_t& as_base = network;
    EXPECT_THROW(as_base.raise(), network_error_t);

    const parser_error_t parser("p", "r", "s");
    try {
        static_cast<const vm::error_t&>(parser).raise();
        // Reached only if raise returned without throwing.
        FAIL();
    } catch (const vm::error_t& e) {
        EXPECT_EQ(typeid(e), typeid(parser_error_t));
        EXPECT_EQ(e.message(), "p");
    }
}

// Unlike the derived errors above, raise on a gracefully_stop_exception throws a plain error_t, so
// a handler for its own type would not catch it.
TEST(Error, GracefulStopCarriesItsTextsAndRaisesAPlainError) {
    const gracefully_stop_exception stop;
    EXPECT_EQ(stop.message(), "Unable to continue execution of algorithm");
    EXPECT_EQ(stop.reason(), "The algorithm has been requested to stop");
    EXPECT_EQ(stop.source(), "unknown");
    EXPECT_EQ(stop.severity(), 0);
    try {
        stop.raise();
        FAIL();
    } catch (const vm::error_t& e) {
        EXPECT_EQ(typeid(e), typeid(vm::error_t));
    }
}

TEST(Error, WarningIsPrintedToStandardErrorAndDoesNotThrow) {
    testing::internal::CaptureStderr();
    // The error is built with the default severity 0, yet the printed text starts with "Warning":
    // report_warning turns it into a warning first.
    EXPECT_NO_THROW(report_warning(vm::error_t("Ignoring duplicate entry for session CHM247H1F", "unknown", "add_session")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Ignoring duplicate entry for session CHM247H1F\nSource: add_session\n");
}

TEST(Error, AReplacedSinkReceivesTheWarningsInsteadOfStandardError) {
    std::vector<std::string> received;
    testing::internal::CaptureStderr();
    {
        // The sink lives only for this block; its destructor restores the previous, default sink,
        // so "third" goes to standard error and the vector gets only the first two.
        const scoped_warning_sink sink([&](const vm::error_t& warning) {
            // Severity 1 even though both errors were built with the default severity.
            EXPECT_EQ(warning.severity(), 1);
            received.push_back(warning.what());
        });
        report_warning(vm::error_t("first", "unknown", "a"));
        report_warning(vm::error_t("second", "why", "unknown"));
    }
    // The previous sink, the default, is back.
    report_warning(vm::error_t("third", "unknown", "unknown"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: third\n");
    EXPECT_EQ(received, (std::vector<std::string>{"Warning: first\nSource: a\n", "Warning: second\nReason: why\n"}));
}

// Calling the returned sink directly still reaches the first lambda, so first ends at 2 (one
// report and one direct call) and second at 1; restoring before leaves later tests with the sink
// they started with.
TEST(Error, SetWarningSinkReturnsTheSinkItReplaces) {
    int first = 0, second = 0;
    const warning_sink before = set_warning_sink([&](const vm::error_t&) { ++first; });
    report_warning(vm::error_t("m", "unknown", "unknown"));
    warning_sink replaced = set_warning_sink([&](const vm::error_t&) { ++second; });
    report_warning(vm::error_t("m", "unknown", "unknown"));
    ASSERT_TRUE(replaced);
    replaced(vm::error_t("m", "unknown", "unknown"));
    set_warning_sink(before);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(Error, WarningsFromSeveralThreadsReachTheSinkOneAtATime) {
    // 4 threads times 200 warnings give 800 entries, and the count only holds if report_warning
    // never calls the sink from two threads at once.
    std::vector<std::string> received; // not synchronised: the sink is called one warning at a time
    const scoped_warning_sink sink([&](const vm::error_t& warning) { received.push_back(warning.message()); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                report_warning(vm::error_t("w", "unknown", "unknown"));
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(received.size(), 800u);
}

} // namespace
