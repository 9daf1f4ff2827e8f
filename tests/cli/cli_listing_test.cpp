// kestrix-cli as a process: version, help, usage errors, and the listings
// of study sessions and courses.
#include "cli_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kestrix::test;

// The exact version line must be the whole of standard output, with nothing on standard error.
TEST_F(CliTest, PrintsItsVersion) {
    const auto result = cli({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "kestrix-cli 0.9.65\n");
    EXPECT_EQ(result.err, "");
}

// Only the first line of each help text is compared, so the rest can change; the second call shows
// that --help after a command name gives that command's usage.
TEST_F(CliTest, PrintsHelpForTheProgramAndForACommand) {
    auto result = cli({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: kestrix-cli [--data DIR] [--json] COMMAND [OPTIONS]\n")) << result.out;
    EXPECT_EQ(result.err, "");
    result = cli({"generate", "--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: kestrix-cli [--data DIR] [--json] generate FILE.cld")) << result.out;
}

// Status 2 marks a usage error, unlike the status 1 of the runtime errors below; the message, a
// blank line and the usage text all go to standard error.
TEST_F(CliTest, UsageErrorsExitWithTwoAndTheUsageText) {
    auto result = cli({"plot"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("kestrix-cli: unknown command 'plot'\n\n"
                                       "Usage: kestrix-cli [--data DIR] [--json] COMMAND [OPTIONS]\n"))
        << result.err;

    // A command that was named gets its own usage text.
    result = cli({"--json", "plan", "--configs", "1"});
    // --json given before the command still yields a plain-text usage error, and the usage shown
    // is that of plan, the command named.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("kestrix-cli: plan needs --courses KEY,KEY...\n\n"
                                       "Usage: kestrix-cli [--data DIR] [--json] plan [--session NAME] --courses"))
        << result.err;

    // An empty argument list still passes argv[0], and the program must fail with status 2.
    result = cli({});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.starts_with("kestrix-cli: no command given\n")) << result.err;
}

// The asterisk marks the default session; two spaces stand in for it on the other lines so the
// names line up.
TEST_F(CliTest, ListsTheStudySessionsWithTheDefaultMarked) {
    const auto result = cli({"sessions"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "* Fall/Winter 2025-26 (Faculty of Arts and Science, Faculty of Applied Science and "
                          "Engineering)\n"
                          "  Summer 2026 (Faculty of Arts and Science)\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CliTest, ListsTheStudySessionsAsJson) {
    const auto result = cli({"sessions", "--json"});
    EXPECT_EQ(result.status, 0);
    // "default" becomes a JSON boolean instead of the asterisk; two-space indentation and the
    // final newline are part of the compared bytes.
    EXPECT_EQ(result.out, "{\n"
                          "  \"sessions\": [\n"
                          "    {\n"
                          "      \"name\": \"Fall/Winter 2025-26\",\n"
                          "      \"faculties\": \"Faculty of Arts and Science, Faculty of Applied Science and "
                          "Engineering\",\n"
                          "      \"default\": true\n"
                          "    },\n"
                          "    {\n"
                          "      \"name\": \"Summer 2026\",\n"
                          "      \"faculties\": \"Faculty of Arts and Science\",\n"
                          "      \"default\": false\n"
                          "    }\n"
                          "  ]\n"
                          "}\n");
}

TEST_F(CliTest, ListsTheCoursesOfTheDefaultStudySession) {
    const auto result = cli({"courses"});
    // Each column is padded to its widest entry, and the terms of a course come last, separated by
    // spaces.
    EXPECT_EQ(result.status, 0);
    // Every inventory of the session, by department; a course in two terms
    // once, with both.
    EXPECT_EQ(result.out, "APS100H1  APS100H1  Orientation        F\n"
                          "BIO120H1  BIO120H1  Adaptation         F\n"
                          "CHM247H1  CHM247H1  Organic Chemistry  F S\n"
                          "ECO101H1  ECO101H1  Economics          F S\n"
                          "HIS101H1  HIS101H1  History            S\n"
                          "MAT137Y1  MAT137Y1  Calculus           Y\n"
                          "PHY131H1  PHY131H1  Mechanics          F S\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CliTest, ListsTheCoursesOfANamedStudySessionAsJson) {
    const std::string expected = "{\n"
                                 "  \"session\": \"Summer 2026\",\n"
                                 "  \"courses\": [\n"
                                 "    {\n"
                                 "      \"department\": \"BIO\",\n"
                                 "      \"key\": \"BIO130H1\",\n"
                                 "      \"code\": \"BIO130H1\",\n"
                                 "      \"title\": \"Cells\",\n"
                                 "      \"terms\": [\n"
                                 "        \"F\"\n"
                                 "      ]\n"
                                 "    }\n"
                                 "  ]\n"
                                 "}\n";
    // --json before the command here and after it in the next call must give the same text, so its
    // position does not matter.
    EXPECT_EQ(cli({"--json", "courses", "--session", "Summer 2026"}).out, expected);
    // The name as "sessions.txt" writes it.
    EXPECT_EQ(cli({"courses", "--json", "--session=Summer_2026"}).out, expected);
}

TEST_F(CliTest, AnUnknownStudySessionIsAnError) {
    const auto result = cli({"courses", "--session", "Winter"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Runtime errors print Error, Reason and Source lines; the Reason lists every session by name
    // in quotes.
    EXPECT_EQ(result.err, "Error: No study session is called 'Winter'\n"
                          "Reason: The study sessions are 'Fall/Winter 2025-26', 'Summer 2026'\n"
                          "Source: find_study_session\n");
}

TEST_F(CliTest, RunsInTheDataDirectoryGiven) {
    // run_cli runs in temp.path(), so the relative path "data" is resolved from that directory.
    auto result = run_cli({"--data", "data", "sessions"}, temp.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with("* Fall/Winter 2025-26 ")) << result.out;

    // The working directory holds no data.
    result = run_cli({"sessions"}, temp.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Without --data the working directory is the data directory; this error has no Reason line,
    // and the first file reported missing is the arts inventory.
    EXPECT_EQ(result.err, "Error: Failed to open file '" + (temp.path() / "courses_artsci.txt").string() + "'\n"
                              "Source: ifstream\n");

    // A --data directory that does not exist is reported by check_path, before any data file is
    // read.
    result = run_cli({"--data", "missing", "sessions"}, temp.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: Unable to work with the file or directory " + (temp.path() / "missing").string() +
                              "\nReason: The file or directory does not exist\nSource: check_path\n");
}

TEST_F(CliTest, ABrokenDataFileIsAnErrorWithItsFullText) {
    // The sessions file is replaced by one line naming one session and one inventory, which the
    // loader rejects for not giving exactly one default session.
    temp.write("data/sessions.txt", "Fall/Winter_2025-26 courses_artsci.txt\n");
    const auto result = cli({"sessions"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: Invalid study sessions file\n"
                          "Reason: There must be exactly one default study session\n"
                          "Source: load_study_sessions\n");
}

} // namespace
