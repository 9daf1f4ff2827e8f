// kestrix-cli on a terminal: the progress bar with its live statistics, and
// Ctrl-C ending a long generation cleanly through the stop mechanism.
#include "cli_fixture.hpp"

#include <gtest/gtest.h>


namespace {

using namespace kestrix::test;

/// A run that would go on for hours and fill half the machine's memory:
/// sixteen half courses of six sections that never clash.
const std::vector<std::string> endless_plan{
    "plan", "--courses",
    "LNG100H1,LNG101H1,LNG102H1,LNG103H1,LNG104H1,LNG105H1,LNG106H1,LNG107H1,"
    "LNG200H1,LNG201H1,LNG202H1,LNG203H1,LNG204H1,LNG205H1,LNG206H1,LNG207H1",
    "-o", "never.cld"};

/// Far more than a stopped run needs; a run that does not stop fails with
/// bad_alloc instead of taking the machine's memory. AddressSanitizer
/// reserves terabytes of address space up front, so a sanitized build runs
/// without the limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned long long memory_limit = 0;
#else
constexpr unsigned long long memory_limit = 3ull << 30;
#endif

TEST_F(CliTest, CtrlCStopsALongGenerationCleanly) {
    const auto heavy = temp / "heavy";
    copy_cli_fixture("heavy", heavy);
    cli_on_terminal program(endless_plan, heavy, memory_limit);
    // The bar with the live statistics shows that generation is running.
    ASSERT_TRUE(program.wait_for_terminal_text(" timetables ", std::chrono::seconds(60)));
    program.interrupt();
    const auto result = program.wait();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 130);
    EXPECT_NE(result.err.find("kestrix-cli: stopped (Ctrl-C)\r\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Stopped before the save.
    EXPECT_FALSE(std::filesystem::exists(heavy / "never.cld"));
}

TEST_F(CliTest, DrawsProgressAndStatisticsOnATerminalOnly) {
    cli_on_terminal program({"plan", "--courses", "MAT137Y1,CHM247H1,PHY131H1", "--sort", "0"}, data, memory_limit);
    const auto result = program.wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("Generating ["), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("100.0%  12 timetables"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Sorting configuration 1 ["), std::string::npos) << result.err;
    // The bar's line is cleared before the report.
    EXPECT_NE(result.err.find("\r\x1b[K"), std::string::npos) << result.err;
    EXPECT_EQ(without_timing(result.out),
              "Configuration 1: PHY131H1S CHM247H1F MAT137Y1Y: 8 timetables, sorted by More days off\n"
              "Configuration 2: CHM247H1S PHY131H1F MAT137Y1Y: 4 timetables, sorted by More days off\n"
              "Total: 12 timetables in T s (S timetables/s)\n");
}

} // namespace
