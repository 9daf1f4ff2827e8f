// kestrix-cli update against a website served on 127.0.0.1 by the test: the
// check's four situations, the website update end to end, and the Direct
// Update from faculty pages served likewise.
#include "cli_fixture.hpp"
#include "core/update/bytes.hpp"
#include "inventory/data_directory_lock.hpp"
#include "net/parsers/faculty_site.hpp"
#include "website_server.hpp"

#include "kestrix/calendar_date.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/version.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace kestrix::test;
using kestrix::detail::calendar_date;
using kestrix::detail::current_version;
using kestrix::detail::unbounded_version;

// Seconds from the day calendar_date() stands for up to noon of the given day: whole days times
// 86400, plus 43200. A date three days later gives 302400.
std::int64_t utc_noon(calendar_date date) { return (date - calendar_date()) * 86400 + 12 * 3600; }

// The body of update2.dat: the website's last change and then its last check, each as a signed
// 64-bit time.
std::string change_record(calendar_date last_change, calendar_date last_check) {
    return bytes().i64(utc_noon(last_change)).i64(utc_noon(last_check)).str();
}

// The trailing slash lets file names be appended directly, as in the expected error text
// url_of(nobody) + "update2.dat".
std::string url_of(const refusing_port& port) { return "http://127.0.0.1:" + std::to_string(port.port()) + "/"; }

std::string iso(calendar_date date) {
    char text[16];
    // Year padded to four digits, month and day to two, so year 7, month 1, day 2 gives
    // "0007-01-02". The 16-byte buffer holds that and the terminating zero.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.year(), date.month(), date.day());
    return text;
}

class CliUpdateTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // Every test starts from one recorded last update, and the website dates in each test are
        // set against it.
        kestrix::detail::write_last_update_date(data, calendar_date(2025, 9, 1));
    }

    cli_result check(const std::string& website, const std::string& faculty, bool json = false) const {
        std::vector<std::string> args{"update", "--check", "--website-url", website, "--faculty-url", faculty};
        // --json is a global option, so it goes before the "update" subcommand.
        if (json)
            args.insert(args.begin(), "--json");
        return cli(args);
    }

    website_server website;
    refusing_port nobody;
};

TEST_F(CliUpdateTest, CheckFindsNewDataOnTheWebsite) {
    website.put("update2.dat", change_record(calendar_date(2025, 9, 3), calendar_date(2025, 9, 5)));
    const auto result = check(website.base_url(), url_of(nobody));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Last update:           2025-09-01\n"
                          "Website's last change: 2025-09-03\n"
                          "Website's last check:  2025-09-05\n"
                          "Situation: new data: the website's data changed after the last update;\n"
                          "  \"kestrix-cli update --website\" downloads it\n");
    // The check reads update2.dat and nothing else from the website.
    EXPECT_EQ(website.requested(), (std::vector<std::string>{"update2.dat"}));
}

TEST_F(CliUpdateTest, CheckFindsTheDataUpToDateAsJson) {
    // Changed on the day of the last update: nothing newer.
    website.put("update2.dat", change_record(calendar_date(2025, 9, 1), calendar_date::local_today()));
    const auto result = check(website.base_url(), url_of(nobody), true);
    EXPECT_EQ(result.status, 0);
    const auto today = calendar_date::local_today();
    char today_text[16];
    std::snprintf(today_text, sizeof today_text, "%04d-%02u-%02u", today.year(), today.month(), today.day());
    EXPECT_EQ(result.out, std::string("{\n"
                                      "  \"last_update\": \"2025-09-01\",\n"
                                      "  \"last_change\": \"2025-09-01\",\n"
                                      "  \"last_check\": \"") +
                              today_text + "\",\n  \"today\": \"" + today_text +
                              "\",\n"
                              "  \"situation\": \"up_to_date\",\n"
                              "  \"website_stale\": false\n"
                              "}\n");
}

TEST_F(CliUpdateTest, CheckTellsAWebsiteThatIsDownFromNoConnection) {
    // Any answer from the faculty site counts, even a 404.
    const auto down = check(url_of(nobody), website.base_url() + "ofr/timetable/winter/");
    EXPECT_EQ(down.status, 0);
    EXPECT_EQ(down.out, "Last update:           2025-09-01\n"
                        "Website's last change: unknown\n"
                        "Website's last check:  unknown\n"
                        "Situation: website down: the faculty timetable site answers, the website does not;\n"
                        "  \"kestrix-cli update --direct\" rebuilds the data from the faculty pages\n");

    refusing_port nobody_either;
    // Neither address accepts a connection: both dates become null and the situation is
    // not_connected.
    const auto offline = check(url_of(nobody), url_of(nobody_either), true);
    EXPECT_EQ(offline.status, 0);
    EXPECT_NE(offline.out.find("  \"last_change\": null,\n  \"last_check\": null,\n"), std::string::npos)
        << offline.out;
    EXPECT_NE(offline.out.find("  \"situation\": \"not_connected\",\n"), std::string::npos) << offline.out;
}

TEST_F(CliUpdateTest, CheckWithoutARecordedUpdateComparesWith2007) {
    // Removing update.dat leaves no recorded update, so the check compares against its fallback
    // date.
    std::filesystem::remove(data / "update.dat");
    website.put("update2.dat", change_record(calendar_date(2025, 9, 3), calendar_date(2025, 9, 5)));
    const auto result = check(website.base_url(), url_of(nobody));
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with("Last update:           none recorded (taken as 2007-01-01)\n")) << result.out;
    EXPECT_NE(result.out.find("Situation: new data"), std::string::npos);
}

TEST_F(CliUpdateTest, WebsiteUpdateInstallsTheNewDataAndTheExtraFiles) {
    const std::string artsci = "GEO101H1F Maps L0101 Vale,_M. TR10\n";
    website.put("update2.dat", change_record(calendar_date(2025, 9, 3), calendar_date(2025, 9, 5)));
    website.put("courses_artsci.txt", artsci);
    website.put("courses_eng.txt", temp.read("data/courses_eng.txt"));
    website.put("courses_artsci_summer.txt", temp.read("data/courses_artsci_summer.txt"));
    // Two extra files are listed. future.txt requires a version far above the current one, so it
    // must not be fetched.
    website.put("update1.dat", bytes()
                                   .u32(2)
                                   .entry("notes.txt", current_version, unbounded_version, 0, 1757073600)
                                   .entry("future.txt", {99, 0, 0}, unbounded_version, 0, 1757073600)
                                   .str());
    // Served with CRLF line ends, which are stored as LF (see the check on notes.txt below).
    website.put("notes.txt", "first\r\nsecond\r\n");

    const auto result = cli({"update", "--website", "--website-url", website.base_url()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The website's Arts and Science inventory has one course where the
    // data had six: the loss shows.
    EXPECT_EQ(result.out, "The course data has been replaced.\n"
                          "  courses_artsci.txt: 1 course (6 before, 5 fewer)\n"
                          "  courses_eng.txt: 1 course (1 before)\n"
                          "  courses_artsci_summer.txt: 1 course (1 before)\n"
                          "Last update recorded: 2025-09-05\n"
                          "Fetched notes.txt\n");
    EXPECT_EQ(temp.read("data/courses_artsci.txt"), artsci);
    EXPECT_EQ(temp.read("data/notes.txt"), "first\nsecond\n");
    EXPECT_FALSE(std::filesystem::exists(data / "future.txt"));
    EXPECT_EQ(kestrix::detail::read_last_update_date(data), calendar_date(2025, 9, 5));

    // The next command runs on the new data.
    const auto courses = cli({"courses"});
    EXPECT_EQ(courses.out, "APS100H1  APS100H1  Orientation  F\n"
                           "GEO101H1  GEO101H1  Maps         F\n");
}

TEST_F(CliUpdateTest, AFailedWebsiteUpdateLeavesTheDataDirectoryAlone) {
    const std::string before = temp.read("data/courses_artsci.txt");
    website.put("update2.dat", change_record(calendar_date(2025, 9, 3), calendar_date(2025, 9, 5)));
    website.put("courses_artsci.txt", "GEO101H1F Maps L0101 Vale,_M. TR10\n");
    // One bad inventory fails the whole update, so even the valid Arts and Science file and the
    // date must stay as they were.
    website.put("courses_eng.txt", "not an inventory\n");
    website.put("courses_artsci_summer.txt", temp.read("data/courses_artsci_summer.txt"));
    website.put("update1.dat", bytes().u32(0).str());

    // With --json, a failure still writes nothing to stdout and reports its error on stderr.
    const auto result = cli({"--json", "update", "--website", "--website-url", website.base_url()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("Error: ")) << result.err;
    EXPECT_EQ(result.err.find("replaced"), std::string::npos) << result.err;
    EXPECT_EQ(temp.read("data/courses_artsci.txt"), before);
    EXPECT_EQ(kestrix::detail::read_last_update_date(data), calendar_date(2025, 9, 1));

    // No website at all: the download's error.
    const auto offline = cli({"update", "--website", "--website-url", url_of(nobody)});
    EXPECT_EQ(offline.status, 1);
    EXPECT_EQ(offline.err, "Error: Unable to download file " + url_of(nobody) + "update2.dat\n"
                           "Reason: Connection refused\n"
                           "Source: download_file_impl\n");
}

TEST_F(CliUpdateTest, WebsiteUpdateReportsAsJson) {
    website.put("update2.dat", change_record(calendar_date(2025, 9, 3), calendar_date(2025, 9, 5)));
    // The website serves copies of the current inventories, so the counts before and after match.
    // Without update1.dat, the fetched list stays empty and the JSON carries a warning.
    for (const char* name : {"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt"})
        website.put(name, temp.read(std::string("data/") + name));
    // No "update1.dat" on the website: no extra files, and a warning.
    const auto result = cli({"--json", "update", "--website", "--website-url", website.base_url()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("{\n"
                                       "  \"data_replaced\": true,\n"
                                       "  \"inventories\": [\n"
                                       "    {\n"
                                       "      \"name\": \"courses_artsci.txt\",\n"
                                       "      \"courses_before\": 6,\n"
                                       "      \"courses_after\": 6\n"
                                       "    },\n"
                                       "    {\n"
                                       "      \"name\": \"courses_eng.txt\",\n"
                                       "      \"courses_before\": 1,\n"
                                       "      \"courses_after\": 1\n"
                                       "    },\n"
                                       "    {\n"
                                       "      \"name\": \"courses_artsci_summer.txt\",\n"
                                       "      \"courses_before\": 1,\n"
                                       "      \"courses_after\": 1\n"
                                       "    }\n"
                                       "  ],\n"
                                       "  \"last_update\": \"2025-09-05\",\n"
                                       "  \"files_fetched\": [],\n"
                                       "  \"files_restored\": false,\n"
                                       "  \"warnings\": [\n"
                                       "    \""))
        << result.out;
    EXPECT_NE(result.err.find("update1.dat"), std::string::npos) << result.err;
}

// Faculty pages generated from small inventory files and served on
// 127.0.0.1; their addresses reach the update through the command line.
class CliDirectUpdateTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        std::filesystem::create_directories(temp / "source");
        temp.write("source/courses_artsci.txt", "GEO101H1F Maps L0101 Vale,_M. TR10\n");
        temp.write("source/courses_eng.txt", "APS111H1F Design L0101 Lin,_E. MW1\n");
        temp.write("source/courses_artsci_summer.txt", temp.read("data/courses_artsci_summer.txt"));
        // The generator must report no warnings. Otherwise the pages would not match the source
        // inventories.
        generate_faculty_site(temp / "source", site);
        ASSERT_EQ(temp.read("site/warnings.txt"), "");
        kestrix::detail::write_last_update_date(data, calendar_date(2025, 9, 1));
    }

    cli_result direct_update() const {
        const auto urls = server.urls();
        // Each of the four faculty pages is given its own URL.
        return cli({"update", "--direct", "--artsci-fallwinter-url", urls.artsci_fallwinter, "--artsci-summer-url",
                    urls.artsci_summer, "--engineering-fall-url", urls.engineering_fall, "--engineering-winter-url",
                    urls.engineering_winter});
    }

    std::filesystem::path site = temp / "site";
    // Declared after site, so that site is already set when server is built from it.
    file_server server{site};
};

TEST_F(CliDirectUpdateTest, RebuildsTheDataFromTheFacultyPages) {
    const auto result = direct_update();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto today = calendar_date::local_today();
    EXPECT_EQ(result.out, "The course data has been replaced.\n"
                          "  courses_artsci.txt: 1 course (6 before, 5 fewer)\n"
                          "  courses_eng.txt: 1 course (1 before)\n"
                          "  courses_artsci_summer.txt: 1 course (1 before)\n"
                          "Last update recorded: " +
                              iso(today) + "\n");
    // A Direct Update records today's local date. It has no website date to record.
    EXPECT_EQ(kestrix::detail::read_last_update_date(data), today);

    // The next command runs on the new data; the Engineering pages carry no
    // titles.
    const auto courses = cli({"courses"});
    EXPECT_EQ(courses.out, "APS111H1  APS111H1        F\n"
                           "GEO101H1  GEO101H1  Maps  F\n");
}

// Every file of the data directory but its lock file, which stays once made.
std::map<std::string, std::string> data_files(const std::filesystem::path& directory) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        contents[entry.path().filename().string()] = temp_dir::read_file(entry.path());
    // The lock file stays after any run, so it is left out of the comparison of data files before
    // and after.
    contents.erase(std::string(kestrix::detail::data_lock_file_name));
    return contents;
}

TEST_F(CliDirectUpdateTest, AMissingPageLeavesTheDataDirectoryAlone) {
    // With one of the four pages gone, the download fails. Every file in the data directory must
    // then stay byte for byte the same.
    std::filesystem::remove(site / "engineering" / "timetable" / "winter.html");
    const auto before = data_files(data);

    const auto result = direct_update();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Unable to download file " + server.urls().engineering_winter), std::string::npos)
        << result.err;
    EXPECT_EQ(data_files(data), before);
}

} // namespace
