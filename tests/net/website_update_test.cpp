// The website update end to end: a website on 127.0.0.1 serving inventory
// files and the update lists, a real data directory, real course data.
#include "kestrix/last_update_record.hpp"
#include "kestrix/update_jobs.hpp"
#include "kestrix/update_sites.hpp"
#include "kestrix/website_check.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_store.hpp"
#include "update/kestrix_website_source.hpp"

#include "core/timetable_manager/data_directory_files.hpp"
#include "core/update/bytes.hpp"
#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"
#include "website_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;
using kestrix::detail::calendar_date;
using kestrix::detail::current_version;
using kestrix::detail::KestrixWebsiteSource;
using kestrix::detail::ProgressIndicator;
using kestrix::detail::timetable_data_store;
using kestrix::detail::unbounded_version;
using kestrix::detail::update_job_report;
using kestrix::detail::update_sites;
using kestrix::detail::UpdateFile;
using kestrix::detail::version;
using kestrix::test::bytes;
using kestrix::test::generation_tag;
using kestrix::test::temp_dir;
using kestrix::test::website_server;
using namespace std::chrono_literals;

// The three inventories in the order the data store lists them: in the tests below, index 0 holds
// CHM, 1 holds APS and 2 holds BIO.
const std::vector<std::string> inventory_names{"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt"};

// Noon UTC on date, in seconds from the calendar_date() origin; the day after the origin gives
// 86400 + 43200 = 129600.
std::int64_t utc_noon(calendar_date date) { return (date - calendar_date()) * 86400 + 12 * 3600; }

// A file time as whole seconds since the system clock's epoch, narrowed to 32 bits for the
// timestamp field of update list entries.
std::int32_t seconds_of(fs::file_time_type time) {
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::to_sys(time).time_since_epoch())
            .count());
}

// Puts '\r' before each '\n', so the website serves Windows line breaks; "a\nb" becomes "a\r\nb".
// The tests check that they are stored as plain '\n'.
std::string with_crlf(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// Each test starts with a v1 data directory and a website serving v2 inventories; the generation
// tags v1 and v2 show which data is loaded.
class WebsiteUpdate : public testing::Test {
protected:
    temp_dir data_dir;
    temp_dir site_files; // the website's copy of the data files
    website_server website;
    // Built in SetUp, after the data directory has been written.
    std::unique_ptr<timetable_data_store> store;
    // The change record handed to the job. Its last_check date is what the job records as the last
    // update.
    UpdateFile record;
    update_job_report report;
    // Every value the recorder is called with, in call order.
    std::vector<int> progress;

    void SetUp() override {
        // The v1 data files the store loads.
        kestrix::test::write_data_directory(data_dir, "v1");
        // Files written a day ago, so that "newer than the local copy" has room.
        for (const auto& entry : fs::directory_iterator(data_dir.path()))
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - 24h);
        store = std::make_unique<timetable_data_store>(data_dir.path().string() + "/");

        // site_files only supplies the website's v2 bodies; it is never loaded as data.
        kestrix::test::write_data_directory(site_files, "v2");
        for (const auto& name : inventory_names)
            website.put(name, with_crlf(site_files.read(name)));
        // Last change 2 March, last check 9 March; the job takes 9 March as its last update date.
        record.last_change = utc_noon(calendar_date(2024, 3, 2));
        record.last_check = utc_noon(calendar_date(2024, 3, 9));
    }

    // Both addresses point at the same server.
    update_sites sites() const { return {website.base_url(), website.base_url()}; }

    // range is the value the indicator ends at; the job tests expect a final 1000.
    ProgressIndicator recorder(unsigned range = 1000) {
        return {[this](int value) { progress.push_back(value); }, range};
    }

    void run_job(unsigned range = 1000) {
        kestrix::detail::website_update_job(*store, sites(), record, recorder(range), report);
    }

    std::string sessions_v2() const { return site_files.read("sessions.txt"); }
};

TEST_F(WebsiteUpdate, UpdateFromDataSourceInstallsNewInventoriesAndSwapsThemIn) {
    const auto before = store->GetSnapshot();
    KestrixWebsiteSource source(website.base_url());
    // recorder(3) gives one progress step per inventory.
    store->UpdateFromDataSource(source, recorder(3));

    // Every inventory holds v2 data without the website's '\r', and no staged .new copy remains.
    for (const auto& name : inventory_names) {
        const std::string text = data_dir.read(name);
        EXPECT_NE(text.find("_v2"), std::string::npos) << name;
        EXPECT_EQ(text.find('\r'), std::string::npos) << name;
        EXPECT_FALSE(fs::exists(data_dir / (name + ".new"))) << name;
    }
    const auto after = store->GetSnapshot();
    EXPECT_EQ((*after)->inventories()[0].activities().at("CHM").front().title(), "Organic Chemistry v2");
    EXPECT_EQ((*after)->inventories()[2].activities().at("BIO").front().title(), "Adaptation v2");
    // The default study session refers to the same inventory object as the list, not to a copy.
    EXPECT_EQ(&(*after)->study_sessions()[0].inventories()[0]->activities(), &(*after)->inventories()[0].activities());
    EXPECT_EQ(generation_tag(**before), "v1"); // a snapshot keeps its data
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    // The files hold exactly the data kept in memory.
    for (const auto& each : (*after)->inventories()) {
        std::ostringstream printed;
        each.print(printed);
        EXPECT_EQ(data_dir.read(each.name()), printed.str()) << each.name();
    }
}

// One way the website's inventories can be wrong; the case name labels the test.
struct broken_case {
    const char* name;
    std::string file;
    std::string body; ///< empty: the file is missing on the website
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const broken_case& c, std::ostream* out) { *out << c.name; }

class BrokenWebsiteInventory : public WebsiteUpdate, public testing::WithParamInterface<broken_case> {};

// Whatever the failure, the job throws before touching any local file or the data in memory, and
// reports neither a replacement nor a last update date.
TEST_P(BrokenWebsiteInventory, LeavesEveryLocalFileAndTheCurrentDataUntouched) {
    const auto& c = GetParam();
    // With an empty body the file is removed, so the website answers 404 for it.
    if (c.body.empty())
        website.remove(c.file);
    else
        website.put(c.file, c.body);
    // File contents and the current data object, taken before the job for comparison afterwards.
    const auto files_before = kestrix::test::data_files_of(data_dir.path());
    const auto data_before = store->current();

    EXPECT_THROW(run_job(), vm::error_t);

    EXPECT_EQ(kestrix::test::data_files_of(data_dir.path()), files_before);
    EXPECT_EQ(store->current(), data_before);
    EXPECT_FALSE(report.data_replaced);
    EXPECT_FALSE(report.last_update);
}

// The cases cover a missing first and last inventory, a bad timeslot, a bad section code, a file
// holding only a line break, and an HTML error page. The name generator uses each case's name as
// the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWebsiteInventory,
    testing::Values(broken_case{"last_inventory_missing", "courses_artsci_summer.txt", ""},
                    broken_case{"first_inventory_missing", "courses_artsci.txt", ""},
                    broken_case{"bad_timeslot_in_the_last", "courses_artsci_summer.txt",
                                "BIO120H1F Adaptation L5101 Roe,_C. X6-8\r\n"},
                    broken_case{"bad_section_code", "courses_eng.txt", "APS100H1F Orientation L01 Lee T9\r\n"},
                    broken_case{"no_activities", "courses_eng.txt", "\r\n"},
                    broken_case{"error_page", "courses_artsci.txt", "<html><body>Oops</body></html>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebsiteUpdate, BrokenLocalSessionsFileStopsTheUpdateBeforeAnyRename) {
    // Two DEFAULT sessions in the local file; the job fails on it before any downloaded inventory
    // takes the place of a local one.
    data_dir.write("sessions.txt", "A DEFAULT courses_artsci.txt\nB DEFAULT courses_eng.txt\n");
    const auto files_before = kestrix::test::data_files_of(data_dir.path());
    const auto data_before = store->current();

    EXPECT_ERROR_T(run_job(), vm::error_t, "Invalid study sessions file",
                   "There must be exactly one default study session", "load_study_sessions");
    EXPECT_EQ(kestrix::test::data_files_of(data_dir.path()), files_before);
    EXPECT_EQ(store->current(), data_before);
}

TEST_F(WebsiteUpdate, StopDuringTheInventoriesWritesNothing) {
    const auto files_before = kestrix::test::data_files_of(data_dir.path());
    // Throws at the first positive progress value, which comes before anything is written to the
    // data directory.
    const ProgressIndicator stopping{[](int value) {
                                         if (value > 0)
                                             throw vm::gracefully_stop_exception();
                                     },
                                     1000};
    EXPECT_THROW(kestrix::detail::website_update_job(*store, sites(), record, stopping, report),
                 vm::gracefully_stop_exception);
    EXPECT_EQ(kestrix::test::data_files_of(data_dir.path()), files_before);
    EXPECT_FALSE(report.data_replaced);
}

TEST_F(WebsiteUpdate, WithoutExtraFilesTheJobReplacesTheDataAndRecordsTheWebsitesCheckDate) {
    run_job();
    EXPECT_TRUE(report.data_replaced);
    // The last update date is the website's check date, 9 March, both in the report and on disk.
    EXPECT_EQ(report.last_update, calendar_date(2024, 3, 9));
    EXPECT_EQ(kestrix::detail::read_last_update_date(data_dir.path()), calendar_date(2024, 3, 9));
    EXPECT_TRUE(report.files_fetched.empty());
    ASSERT_EQ(report.warnings.size(), 1u); // no "update1.dat" on the website
    EXPECT_NE(report.warnings[0].find("update1.dat"), std::string::npos) << report.warnings[0];
    EXPECT_EQ((*store->GetSnapshot())->inventories()[1].activities().at("APS").front().title(), "Orientation v2");

    // Progress starts at zero or above, never goes back, and ends at the full range of 1000.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1000);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0);
}

TEST_F(WebsiteUpdate, LastUpdateIsNeverLaterThanToday) {
    // A check date far in the future is capped at the local date.
    record.last_check = utc_noon(calendar_date(2090, 1, 1));
    const calendar_date today = calendar_date::local_today();
    run_job();
    EXPECT_EQ(kestrix::detail::read_last_update_date(data_dir.path()), today);
    EXPECT_EQ(report.last_update, today);
}

TEST_F(WebsiteUpdate, ExtraFilesAreChosenByVersionAndAgeAndTakeEffect) {
    // now is newer than the local files, which SetUp dated a day back. local_age - 60 is a minute
    // older than the local altwkexcept.txt.
    const std::int32_t now = seconds_of(fs::file_time_type::clock::now());
    const std::int32_t local_age = seconds_of(fs::last_write_time(data_dir / "altwkexcept.txt"));
    // Eleven entries, each with a name, a version range, a 0 or 1 field and a timestamp. Only two
    // are expected to be fetched: sessions.txt, which is newer than the local copy, and help.bin,
    // which is missing locally. future.txt starts above the current version, retired.txt ends
    // below it, ../outside.txt would leave the data directory, and never.txt and the program's own
    // files are skipped.
    website.put("update1.dat",
                bytes()
                    .u32(11)
                    .entry("sessions.txt", {0, 9, 0}, unbounded_version, 0, now) // newer than the local copy
                    .entry("altwkexcept.txt", {0, 0, 1}, unbounded_version, 0, local_age - 60) // older
                    .entry("help.bin", current_version, current_version, 1, 1) // missing locally
                    .entry("future.txt", {99, 0, 0}, unbounded_version, 0, now)
                    .entry("retired.txt", {0, 1, 0}, {0, 9, 0}, 0, now)
                    .entry("never.txt", unbounded_version, unbounded_version, 0, now)
                    .entry("../outside.txt", {0, 0, 0}, unbounded_version, 0, now)
                    // The program's own files: never taken from a list.
                    .entry("kestrix.lock", {0, 0, 0}, unbounded_version, 0, now)
                    .entry("kestrix.journal", {0, 0, 0}, unbounded_version, 0, now)
                    .entry("courses_eng.txt.new", {0, 0, 0}, unbounded_version, 0, now)
                    .entry("sessions.txt.tmp-1-1", {0, 0, 0}, unbounded_version, 0, now)
                    .str());
    // The program's own names are served as well, so only the choice made from the list keeps them
    // out.
    for (const auto& own : {"kestrix.lock", "kestrix.journal", "courses_eng.txt.new", "sessions.txt.tmp-1-1"})
        website.put(own, "no");
    website.put("sessions.txt", with_crlf(sessions_v2()));
    // The length 12 is passed explicitly because the embedded '\0' would end a char-pointer string
    // early.
    const std::string binary("binary\r\n\x00\x01\r\n", 12);
    website.put("help.bin", binary);
    // Served, but older than the local copy, so it must never be requested.
    website.put("altwkexcept.txt", "SHOULD_NOT_BE_FETCHED\n");
    website.put("future.txt", "no");
    website.put("retired.txt", "no");
    website.put("never.txt", "no");

    run_job();

    // List order: sessions.txt before help.bin.
    EXPECT_EQ(report.files_fetched, (std::vector<std::string>{"sessions.txt", "help.bin"}));
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    EXPECT_FALSE(report.files_restored);
    EXPECT_EQ(data_dir.read("sessions.txt"), sessions_v2()); // "\r\n" turned into "\n"
    EXPECT_EQ(data_dir.read("help.bin"), binary); // binary: unchanged
    // The local altwkexcept.txt keeps its v1 content.
    EXPECT_EQ(data_dir.read("altwkexcept.txt"), "CHM299H1Y\n");
    for (const auto& name : {"future.txt", "retired.txt", "never.txt"})
        EXPECT_FALSE(fs::exists(data_dir / name)) << name;
    // ../outside.txt did not land beside the data directory either.
    EXPECT_FALSE(fs::exists(data_dir.path().parent_path() / "outside.txt"));
    // Only the chosen files were asked for.
    const auto asked = website.requested();
    for (const auto& name : {"altwkexcept.txt", "future.txt", "retired.txt", "never.txt", "kestrix.lock",
                             "kestrix.journal", "courses_eng.txt.new", "sessions.txt.tmp-1-1"})
        EXPECT_EQ(std::count(asked.begin(), asked.end(), name), 0) << name;
    // The lock file does not hold the website's "no".
    EXPECT_EQ(data_dir.read("kestrix.lock"), "");
    // The reload read the new sessions file with the new inventories.
    EXPECT_EQ(generation_tag(*store->current()), "v2");
    // Nothing is left beside the data files.
    std::set<std::string> names;
    for (const auto& [name, content] : kestrix::test::data_files_of(data_dir.path()))
        names.insert(name);
    // No staged or outside file remains: only the data files and update.dat.
    EXPECT_EQ(names, (std::set<std::string>{"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt",
                                            "altwkexcept.txt", "sessions.txt", "help.bin", "update.dat"}));
    EXPECT_EQ(progress.back(), 1000);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(WebsiteUpdate, AnExtraFileThatFailsKeepsItsOldVersionAndTheOthersAreStillFetched) {
    const std::int32_t now = seconds_of(fs::file_time_type::clock::now());
    website.put("update1.dat", bytes()
                                   .u32(2)
                                   .entry("altwkexcept.txt", {0, 0, 0}, unbounded_version, 0, now) // 404
                                   .entry("sessions.txt", {0, 0, 0}, unbounded_version, 0, now)
                                   .str());
    website.put("sessions.txt", sessions_v2());
    run_job();
    EXPECT_EQ(report.files_fetched, std::vector<std::string>{"sessions.txt"});
    // The failed file becomes a warning rather than an error, and the reload still uses the
    // fetched sessions.txt.
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("altwkexcept.txt"), std::string::npos) << report.warnings[0];
    EXPECT_EQ(data_dir.read("altwkexcept.txt"), "CHM299H1Y\n");
    EXPECT_EQ(generation_tag(*store->current()), "v2");
}

TEST_F(WebsiteUpdate, ShortUpdateListFetchesNothingExtra) {
    // The count says two entries but only one follows, so the whole list is unreadable and
    // ignored; its sessions.txt, served as "broken", is never fetched.
    website.put("update1.dat", bytes().u32(2).entry("sessions.txt", {0, 0, 0}, unbounded_version, 0, 1).str());
    website.put("sessions.txt", "broken");
    const auto old_sessions = data_dir.read("sessions.txt");
    run_job();
    EXPECT_TRUE(report.data_replaced);
    EXPECT_TRUE(report.files_fetched.empty());
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("Unable to read update1.dat"), std::string::npos);
    EXPECT_EQ(data_dir.read("sessions.txt"), old_sessions);
    EXPECT_EQ(website.requested().size(), 4u); // the list and the three inventories
}

TEST_F(WebsiteUpdate, AFailedReloadPutsTheOldFilesBackSoTheNextStartWorks) {
    const std::int32_t now = seconds_of(fs::file_time_type::clock::now());
    const auto old_sessions = data_dir.read("sessions.txt");
    const auto old_time = fs::last_write_time(data_dir / "sessions.txt");
    // Both extra files are fetched. The new sessions file has two DEFAULT sessions, so the reload
    // after installing them fails.
    website.put("update1.dat", bytes()
                                   .u32(2)
                                   .entry("new_notes.txt", {0, 0, 0}, unbounded_version, 0, now)
                                   .entry("sessions.txt", {0, 0, 0}, unbounded_version, 0, now)
                                   .str());
    website.put("new_notes.txt", "notes");
    website.put("sessions.txt", "Two DEFAULT courses_artsci.txt\r\nDefaults DEFAULT courses_eng.txt\r\n");

    EXPECT_ERROR_T(run_job(), vm::error_t, "Invalid study sessions file",
                   "There must be exactly one default study session", "load_study_sessions");

    EXPECT_TRUE(report.data_replaced); // the inventories were installed before
    EXPECT_TRUE(report.files_restored);
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    // Restoring puts the old sessions.txt back with its old time and removes the file that had no
    // earlier copy.
    EXPECT_EQ(data_dir.read("sessions.txt"), old_sessions);
    EXPECT_EQ(fs::last_write_time(data_dir / "sessions.txt"), old_time); // still older than the website's copy
    EXPECT_FALSE(fs::exists(data_dir / "new_notes.txt"));
    // The data in memory and on disk agree, and the next start reads it.
    timetable_data_store next_start(data_dir.path().string() + "/");
    EXPECT_EQ((*next_start.GetSnapshot())->inventories()[0].activities().at("CHM").front().title(),
              "Organic Chemistry v2");
    EXPECT_EQ((*store->GetSnapshot())->inventories()[0].activities().at("CHM").front().title(),
              "Organic Chemistry v2");
}

TEST_F(WebsiteUpdate, StopWhileFetchingTheExtraFilesWritesNoneOfThem) {
    const std::int32_t now = seconds_of(fs::file_time_type::clock::now());
    const auto old_sessions = data_dir.read("sessions.txt");
    // A single entry whose sessions.txt is newer than the local copy.
    website.put("update1.dat",
                bytes().u32(1).entry("sessions.txt", {0, 0, 0}, unbounded_version, 0, now).str());
    website.put("sessions.txt", sessions_v2());
    // Throws when progress reaches the full range: after the inventories are in place, but before
    // the extra file is written.
    const ProgressIndicator stop_at_the_end{[](int value) {
                                                if (value == 1000)
                                                    throw vm::gracefully_stop_exception();
                                            },
                                            1000};
    EXPECT_THROW(kestrix::detail::website_update_job(*store, sites(), record, stop_at_the_end, report),
                 vm::gracefully_stop_exception);
    // The inventories stay replaced; only the extra file is dropped.
    EXPECT_TRUE(report.data_replaced);
    EXPECT_TRUE(report.files_fetched.empty());
    EXPECT_FALSE(report.files_restored);
    EXPECT_EQ(data_dir.read("sessions.txt"), old_sessions);
    // Nothing staged is left behind either.
    std::set<std::string> names;
    for (const auto& [name, content] : kestrix::test::data_files_of(data_dir.path()))
        names.insert(name);
    // No staged copy of sessions.txt is left among the data files.
    EXPECT_EQ(names, (std::set<std::string>{"altwkexcept.txt", "courses_artsci.txt", "courses_artsci_summer.txt",
                                            "courses_eng.txt", "sessions.txt", "update.dat"}));
}

} // namespace
