#include "vorel/core/error.hpp"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace vorel::mediator;
namespace vm = vorel::mediator; // glibc has an error_t of its own

namespace {

struct what_case {
    const char* name;
    const char* reason;
    const char* source;
    int severity;
    const char* expected;
};

void PrintTo(const what_case& c, std::ostream* out) { *out << c.name; }

class ErrorWhat : public testing::TestWithParam<what_case> {};

TEST_P(ErrorWhat, BuildsTheDisplayText) {
    const what_case& c = GetParam();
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

TEST(Error, WhatFollowsSeverityChanges) {
    vm::error_t error("m", "unknown", "unknown");
    EXPECT_STREQ(error.what(), "Error: m\n");
    error.set_severity(1);
    EXPECT_EQ(error.severity(), 1);
    EXPECT_STREQ(error.what(), "Warning: m\n");
}

TEST(Error, RaiseThrowsACopyOfTheDynamicType) {
    const network_error_t network("n", "r", "s");
    const vm::error_t& as_base = network;
    EXPECT_THROW(as_base.raise(), network_error_t);

    const parser_error_t parser("p", "r", "s");
    try {
        static_cast<const vm::error_t&>(parser).raise();
        FAIL();
    } catch (const vm::error_t& e) {
        EXPECT_EQ(typeid(e), typeid(parser_error_t));
        EXPECT_EQ(e.message(), "p");
    }
}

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
    EXPECT_NO_THROW(report_warning(vm::error_t("Ignoring duplicate entry for session CHM247H1F", "unknown", "add_session")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Ignoring duplicate entry for session CHM247H1F\nSource: add_session\n");
}

} // namespace
