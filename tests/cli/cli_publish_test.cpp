// kestrix-cli publish: a website directory written from a data directory,
// read back with --check, and served on 127.0.0.1 to a website update.
#include "cli_fixture.hpp"
#include "website_server.hpp"

#include "kestrix/build_settings.hpp"
#include "kestrix/calendar_date.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/update_file.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace kestrix::test;
using kestrix::detail::calendar_date;

// Appended to the source's arts inventory, so that the published data differ from the fixture data
// that the update later overwrites.
const std::string added_course = "ZZZ199H1F Added_Course L0101 Newman,_A. MW9\n";

// source is the data directory that gets published and site is the website written from it; data,
// from CliTest, is the data directory that check and update work on.
class CliPublishTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        copy_cli_fixture("data", source);
        // The temporary stream appends and is flushed and closed at the end of the statement,
        // before anything is published.
        std::ofstream(source / "courses_artsci.txt", std::ios::app) << added_course;
        // Sets the data directory's last update before the --time given to the publications, so
        // the check and the update see newer data on the website.
        kestrix::detail::write_last_update_date(data, calendar_date(2025, 9, 1));
        // The data directory's files predate every publication.
        for (const auto& entry : fs::directory_iterator(data))
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5));
    }

    // Runs in temp.path() with --data pointing at source, so the publication reads source rather
    // than CliTest's data directory.
    cli_result publish(const std::vector<std::string>& options) const {
        std::vector<std::string> args{"--data", source.string(), "publish"};
        args.insert(args.end(), options.begin(), options.end());
        return run_cli(args, temp.path());
    }
    // Uses cli, so the site is checked against CliTest's data directory; --json goes in front as a
    // global option.
    cli_result check(bool json = false) const {
        std::vector<std::string> args{"publish", "--check", site.string()};
        if (json)
            args.insert(args.begin(), "--json");
        return cli(args);
    }

    fs::path source = temp / "source";
    fs::path site = temp / "site";
};

TEST_F(CliPublishTest, WritesAWebsiteThatReadsBackAndUpdatesAnOldDataDirectory) {
    // --time fixes the publication date, so both the report and update2.dat hold known dates.
    const auto published = publish({"--out", site.string(), "--time", "2025-09-05"});
    EXPECT_EQ(published.status, 0) << published.err;
    EXPECT_EQ(published.err, "");
    EXPECT_EQ(published.out,
              "Published the website of " + source.string() + " in " + site.string() +
                  ":\n"
                  "  inventories:   courses_artsci.txt, courses_eng.txt, courses_artsci_summer.txt\n"
                  "  extra files:   sessions.txt, altwkexcept.txt (listed in update1.dat)\n"
                  "  changed:       courses_artsci.txt, courses_eng.txt, courses_artsci_summer.txt, sessions.txt, "
                  "altwkexcept.txt\n"
                  "  update2.dat:   data last changed 2025-09-05, faculty pages last checked 2025-09-05\n"
                  "  versions:      minimum 0.0.0 (min_version.txt), latest 0.9.65 (version_linux.txt)\n"
                  "Serve " +
                  site.string() + " with a static HTTP server at the address built into the program (" +
                  kestrix::detail::build_settings::website_url() + ").\n");

    const auto checked = check();
    EXPECT_EQ(checked.status, 0) << checked.out;
    // Read at run time, because the check prints the current local date next to the last update.
    const std::string today = calendar_date::local_today().iso_text();
    EXPECT_EQ(checked.out,
              "Website directory: " + site.string() +
                  "\n"
                  "  update2.dat:     data last changed 2025-09-05, faculty pages last checked 2025-09-05\n"
                  "  versions:        minimum 0.0.0, latest 0.9.65: this program (0.9.65) is told nothing\n"
                  "  data:            the inventories load, with the study sessions Fall/Winter 2025-26, Summer 2026\n"
                  "  update1.dat:     2 files\n"
                  "    sessions.txt: text, versions 0.0.0 to any, published 2025-09-05\n"
                  "    altwkexcept.txt: text, versions 0.0.0 to any, published 2025-09-05\n"
                  "Data directory: " +
                  data.string() + "\n  last update:     2025-09-01, today " + today +
                  "\n"
                  "  at start-up the program would ask whether to download the new data, then fetch the inventories "
                  "and sessions.txt, altwkexcept.txt, and record 2025-09-05 as the last update\n");

    // Any static server will do: the update reads the files as they are.
    website_server website;
    // Each file of the site is served under its own file name, as the update will ask for it.
    for (const auto& entry : fs::directory_iterator(site))
        website.put(entry.path().filename().string(), temp_dir::read_file(entry.path()));
    // --website-url points the update at the local server instead of the address built into the
    // program.
    const auto updated = cli({"update", "--website", "--website-url", website.base_url()});
    EXPECT_EQ(updated.status, 0) << updated.err;
    for (const char* name :
         {"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt", "sessions.txt", "altwkexcept.txt"})
        EXPECT_EQ(temp_dir::read_file(data / name), temp_dir::read_file(source / name)) << name;
    // The recorded last update is the publication time given by --time, not the day the test runs.
    EXPECT_EQ(kestrix::detail::read_last_update_date(data), calendar_date(2025, 9, 5));
}

TEST_F(CliPublishTest, RepublishingKeepsTheChangeTimeOfUnchangedData) {
    // A second publication with a later --time and unchanged data keeps the first change date,
    // moves only the check date, lists no changed files and keeps the minimum version given the
    // first time, even though it is not given again.
    ASSERT_EQ(publish({"--out", site.string(), "--time", "2025-09-05", "--min-version", "0.9.1"}).status, 0);
    const auto again = publish({"--json", "--out", site.string(), "--time", "2025-09-08"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "{\n"
                         "  \"site\": \"" + site.string() + "\",\n"
                         "  \"data\": \"" + source.string() + "\",\n"
                         "  \"data_changed\": false,\n"
                         "  \"changed_files\": [],\n"
                         "  \"last_change\": \"2025-09-05\",\n"
                         "  \"last_check\": \"2025-09-08\",\n"
                         "  \"extra_files\": [\n"
                         "    {\n"
                         "      \"name\": \"sessions.txt\",\n"
                         "      \"binary\": false,\n"
                         "      \"published\": \"2025-09-05\"\n"
                         "    },\n"
                         "    {\n"
                         "      \"name\": \"altwkexcept.txt\",\n"
                         "      \"binary\": false,\n"
                         "      \"published\": \"2025-09-05\"\n"
                         "    }\n"
                         "  ],\n"
                         "  \"minimum_version\": \"0.9.1\",\n"
                         "  \"latest_version\": \"0.9.65\"\n"
                         "}\n");
    // update2.dat is read directly to confirm that the file holds the same two dates as the JSON
    // report.
    const auto record = kestrix::detail::read_update_file(temp_dir::read_file(site / "update2.dat"));
    EXPECT_EQ(record.last_change_date(), calendar_date(2025, 9, 5));
    EXPECT_EQ(record.last_check_date(), calendar_date(2025, 9, 8));
}

TEST_F(CliPublishTest, CheckOfABrokenWebsiteListsTheProblemsAndFails) {
    ASSERT_EQ(publish({"--out", site.string(), "--time", "2025-09-05"}).status, 0);
    // Removing an inventory and writing an unparsable version file gives the two problems in the
    // order compared below.
    fs::remove(site / "courses_eng.txt");
    std::ofstream(site / "version_linux.txt") << "1.2";
    const auto checked = check(true);
    EXPECT_EQ(checked.status, 1);
    // Compared from the "problems" key to the end, so the earlier fields of the report do not take
    // part.
    const std::string problems = checked.out.substr(checked.out.find("\"problems\""));
    EXPECT_EQ(problems, "\"problems\": [\n"
                        "    \"version files: Invalid version string: 1.2: programs skip the version check\",\n"
                        "    \"the website's data does not load: Failed to open file '" +
                            (site / "courses_eng.txt").string() +
                            "'\"\n"
                            "  ]\n"
                            "}\n");
    EXPECT_NE(checked.out.find("\"data_loads\": false"), std::string::npos);
    // The situation stays new_data even though the site's data fail to load.
    EXPECT_NE(checked.out.find("\"situation\": \"new_data\""), std::string::npos);
}

TEST_F(CliPublishTest, RefusesToPublishIntoTheDataDirectoryOrFromDataThatDoesNotLoad) {
    // Publishing into the data directory itself is refused before anything is written, as the
    // absence of update2.dat in source shows.
    auto result = publish({"--out", source.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: The website directory is the data directory: " + source.string() +
                              "\nReason: publishing would mix the website's files into the data\nSource: "
                              "publish_site\n");
    EXPECT_FALSE(fs::exists(source / "update2.dat"));

    // An inventory line that does not parse makes the publication fail, and no update2.dat is
    // written to the site.
    std::ofstream(source / "courses_eng.txt", std::ios::app) << "not an inventory line\n";
    result = publish({"--out", site.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(fs::exists(site / "update2.dat"));
}

} // namespace
