#pragma once
// A test of kestrix-cli run as a process in a copy of the fixture data
// directory tests/fixtures/cli/data.

#include "cli_process.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace kestrix::test {

class CliTest : public testing::Test {
protected:
    void SetUp() override { copy_cli_fixture("data", data); }

    /// Runs kestrix-cli in the data directory.
    cli_result cli(const std::vector<std::string>& args) const { return run_cli(args, data); }

    /// text with the timing of the run (which differs from run to run)
    /// replaced by fixed words: "in T s (S timetables/s)" in the text
    /// report, "elapsed_seconds": T and "speed": S in the JSON document.
    static std::string without_timing(const std::string& text) {
        static const std::regex report(R"(in [0-9]+\.[0-9]{3} s \([0-9,]+ timetables/s\))");
        static const std::regex elapsed(R"("elapsed_seconds": [0-9.e+-]+)");
        static const std::regex speed(R"("speed": [0-9]+)");
        std::string result = std::regex_replace(text, report, "in T s (S timetables/s)");
        result = std::regex_replace(result, elapsed, "\"elapsed_seconds\": T");
        return std::regex_replace(result, speed, "\"speed\": S");
    }

    temp_dir temp;
    std::filesystem::path data = temp / "data";
};

} // namespace kestrix::test
