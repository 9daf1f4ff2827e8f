/*
 * Checks that publish_site copies a data directory into a website directory with a change record
 * (update2.dat), a manual update list (update1.dat) and two version files, and that republishing
 * moves only the times its changes justify. The SitePublication fixture gives each test a private
 * copy of the fixture data. Its helpers publish at a chosen time, read the list back and append
 * text to a data file, so tests can chain publications and edits in order. Refused publications
 * are checked to leave the site exactly as it was. SiteInspection adds a local copy of the data so
 * inspect_site can be run on a published site, clean or damaged.
 */
#include "kestrix/site_publication.hpp"

#include "kestrix/last_update_record.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;
using kestrix::detail::calendar_date;
using kestrix::detail::current_version;
using kestrix::detail::manual_update_file;
using kestrix::detail::publish_site;
using kestrix::detail::read_manual_update_list;
using kestrix::detail::read_update_file;
using kestrix::detail::site_publication_options;
using kestrix::detail::unbounded_version;
using kestrix::detail::version;
using kestrix::test::temp_dir;

// Seconds in a day, 24 × 3600, used to step each publication forward by whole days.
constexpr std::int64_t day = 86400;
constexpr std::int64_t first_publication = 1756728000; // 2025-09-01 12:00 UTC

// A well-formed inventory line: appending it changes courses_eng.txt while the data still loads,
// unlike the bad line in RefusalsWriteNothing.
const std::string new_course = "ECE110H1S Electrical_Fundamentals L0101 Ross,_K. MWF10\n";

class SitePublication : public testing::Test {
protected:
    // Copies the fixture data into data, so edits made by append never reach the shared fixtures.
    void SetUp() override { fs::copy(fs::path(KESTRIX_TEST_FIXTURES_DIR) / "cli" / "data", data); }

    // Sets options.now so every record and list timestamp written by this publication equals the
    // time the test chose; other options pass through unchanged.
    kestrix::detail::site_publication_report publish(std::int64_t now, site_publication_options options = {}) {
        options.now = now;
        return publish_site(data, site, options);
    }
    // Parses the site's update1.dat, so it needs a prior publish.
    std::vector<manual_update_file> published_list() const {
        return read_manual_update_list(temp_dir::read_file(site / "update1.dat"));
    }
    // Reads the whole file, then truncates and rewrites it as before plus text in binary mode, so
    // existing line breaks and the added ones stay byte for byte.
    void append(const std::string& name, const std::string& text) const {
        const std::string before = temp_dir::read_file(data / name);
        std::ofstream(data / name, std::ios::binary | std::ios::trunc) << before << text;
    }

    // temp must be declared before data and site because their initializers use it, and members
    // initialize in declaration order.
    temp_dir temp;
    fs::path data = temp / "data";
    fs::path site = temp / "site";
};

TEST_F(SitePublication, NewSiteHoldsTheDataTheListTheVersionsAndTheChangeRecord) {
    // On an empty site, the first publication counts as a data change.
    const auto report = publish(first_publication);
    EXPECT_TRUE(report.data_changed);
    for (const char* name :
         {"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt", "sessions.txt", "altwkexcept.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(temp_dir::read_file(site / name), temp_dir::read_file(data / name));
    }
    const auto record = read_update_file(temp_dir::read_file(site / "update2.dat"));
    // On a first publication the change time and the check time are both the publication time.
    EXPECT_EQ(record.last_change, first_publication);
    EXPECT_EQ(record.last_check, first_publication);

    const auto list = published_list();
    // The course and session inventories are copied but not listed; the list holds only the two
    // default extra files, sessions.txt first.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "sessions.txt");
    EXPECT_EQ(list[1].name, "altwkexcept.txt");
    for (const auto& entry : list) {
        SCOPED_TRACE(entry.name);
        // With no version bounds given, each entry covers every program version, from 0.0.0 up to
        // unbounded_version.
        EXPECT_EQ(entry.minimum, version(0, 0, 0));
        EXPECT_EQ(entry.maximum, unbounded_version);
        EXPECT_FALSE(entry.binary);
        EXPECT_EQ(entry.timestamp, first_publication);
        EXPECT_TRUE(entry.applies_to());
    }
    EXPECT_EQ(temp_dir::read_file(site / "min_version.txt"), "0.0.0");
    EXPECT_EQ(temp_dir::read_file(site / "version_linux.txt"), kestrix::detail::to_string(current_version));
    // update.dat, the local record read by last_update_for_check, is never written into the site.
    EXPECT_FALSE(fs::exists(site / "update.dat"));
}

TEST_F(SitePublication, RepublishingUnchangedDataMovesOnlyTheCheckTime) {
    publish(first_publication);
    // Three days later with no edits: last_check becomes first_publication + 259200, while
    // last_change and every list timestamp stay put.
    const auto report = publish(first_publication + 3 * day);
    EXPECT_FALSE(report.data_changed);
    EXPECT_TRUE(report.changed_files.empty());
    const auto record = read_update_file(temp_dir::read_file(site / "update2.dat"));
    EXPECT_EQ(record.last_change, first_publication);
    EXPECT_EQ(record.last_check, first_publication + 3 * day);
    for (const auto& entry : published_list())
        EXPECT_EQ(entry.timestamp, first_publication) << entry.name;
}

TEST_F(SitePublication, AChangedFileMovesTheChangeTimeAndOnlyItsOwnTimestamp) {
    publish(first_publication);

    append("courses_eng.txt", new_course);
    // courses_eng.txt is not a listed file, so its change moves last_change to first_publication +
    // 86400 but leaves both list timestamps as they were.
    auto report = publish(first_publication + day);
    EXPECT_EQ(report.changed_files, std::vector<std::string>{"courses_eng.txt"});
    EXPECT_EQ(read_update_file(temp_dir::read_file(site / "update2.dat")).last_change, first_publication + day);
    EXPECT_EQ(temp_dir::read_file(site / "courses_eng.txt"), temp_dir::read_file(data / "courses_eng.txt"));
    for (const auto& entry : published_list())
        EXPECT_EQ(entry.timestamp, first_publication) << entry.name;

    // A changed extra file alone is a change too: programs fetch extra
    // files only while they update.
    append("altwkexcept.txt", "MAT137Y1Y\n");
    report = publish(first_publication + 2 * day);
    EXPECT_EQ(report.changed_files, std::vector<std::string>{"altwkexcept.txt"});
    EXPECT_EQ(read_update_file(temp_dir::read_file(site / "update2.dat")).last_change, first_publication + 2 * day);
    const auto list = published_list();
    EXPECT_EQ(list[0].timestamp, first_publication);
    // Only the edited altwkexcept.txt gets the new time; sessions.txt, listed first, keeps the
    // first publication time.
    EXPECT_EQ(list[1].timestamp, first_publication + 2 * day);
}

TEST_F(SitePublication, VersionsStayAsPublishedUnlessGiven) {
    site_publication_options options;
    options.minimum = version(0, 9, 60);
    options.latest = version(1, 0, 0);
    // The versions given here are written on the first publication and then kept by later
    // publications that do not give them.
    publish(first_publication, options);
    const auto report = publish(first_publication + day);
    EXPECT_EQ(report.versions.minimum, version(0, 9, 60));
    EXPECT_EQ(temp_dir::read_file(site / "min_version.txt"), "0.9.60");
    EXPECT_EQ(temp_dir::read_file(site / "version_linux.txt"), "1.0.0");
    // Resetting options leaves minimum unset, so min_version.txt keeps 0.9.60 while
    // version_linux.txt takes the newly given 1.0.1; each file is handled on its own.
    options = {};
    options.latest = version(1, 0, 1);
    publish(first_publication + 2 * day, options);
    EXPECT_EQ(temp_dir::read_file(site / "min_version.txt"), "0.9.60");
    EXPECT_EQ(temp_dir::read_file(site / "version_linux.txt"), "1.0.1");
}

TEST_F(SitePublication, ExtraFileWithCarriageReturnsIsPublishedAsBinary) {
    std::ofstream(data / "notes.txt", std::ios::binary) << "plain\nlines\n";
    std::ofstream(data / "table.csv", std::ios::binary) << "a,b\r\nc,d\r\n";
    site_publication_options options;
    // notes.txt is named twice but listed once; the list size 4 is the two default files plus two
    // distinct extras, in the order first given.
    options.extra_files = {"notes.txt", "table.csv", "notes.txt"};
    publish(first_publication, options);
    const auto list = published_list();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].name, "notes.txt");
    EXPECT_FALSE(list[2].binary);
    EXPECT_EQ(list[3].name, "table.csv");
    // table.csv contains CR LF pairs, so it is marked binary and copied with its carriage returns
    // intact; notes.txt has none and stays text.
    EXPECT_TRUE(list[3].binary);
    EXPECT_EQ(temp_dir::read_file(site / "table.csv"), "a,b\r\nc,d\r\n");
}

TEST_F(SitePublication, RefusalsWriteNothing) {
    publish(first_publication);
    // Snapshot of the site after a good publication; each refused case must leave it unchanged.
    const auto before = temp_dir::contents_of(site);
    struct Case {
        const char* name;
        std::function<void()> publish;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"extra file outside the data directory",
         [&] {
             site_publication_options options;
             options.extra_files = {"../secret.txt"};
             publish(first_publication + day, options);
         },
         "Not a plain file name: ../secret.txt"},
        {"extra file the website names itself",
         [&] {
             site_publication_options options;
             options.extra_files = {"kestrix.lock"};
             publish(first_publication + day, options);
         },
         "Cannot publish kestrix.lock as an extra file"},
        {"missing extra file",
         [&] {
             site_publication_options options;
             options.extra_files = {"absent.txt"};
             publish(first_publication + day, options);
         },
         "Cannot publish absent.txt"},
        {"the data directory as the website",
         [&] {
             site_publication_options options;
             options.now = first_publication + day;
             // data / "." names the data directory through a different path; it is refused, and
             // the message shows the path as it was given.
             publish_site(data, data / ".", options);
         },
         "The website directory is the data directory: " + (data / ".").string()},
        {"data that does not load",
         [&] {
             append("courses_eng.txt", "not an inventory line\n");
             publish(first_publication + day);
         },
         "Invalid timeslots: an"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Each case must throw vm::error_t; any other exception escapes the loop and fails the
            // test.
            c.publish();
            ADD_FAILURE() << "published";
        } catch (const vm::error_t& error) {
            // An empty message would check only that a throw happened; every case here gives one.
            if (!c.message.empty()) {
                EXPECT_EQ(error.message(), c.message);
            }
        }
        // The site snapshot must match after every refusal, so a refused publication has written
        // nothing.
        EXPECT_EQ(temp_dir::contents_of(site), before);
    }
    // No change record ends up in data, including the case that named data as the website.
    EXPECT_FALSE(fs::exists(data / "update2.dat"));
}

class SiteInspection : public SitePublication {
protected:
    void SetUp() override {
        SitePublication::SetUp();
        // Made before any publication, so local holds the same fixture data the site will receive.
        fs::copy(data, local);
        // Written before the loop below, so this record file is backdated along with the data
        // files.
        kestrix::detail::write_last_update_date(local, calendar_date(2025, 8, 20));
        // The local files predate the publication.
        for (const auto& entry : fs::directory_iterator(local))
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
    }
    fs::path local = temp / "local";
};

TEST_F(SiteInspection, PublishedSiteIsCompleteAndEveryExtraFileWouldBeFetched) {
    publish(first_publication);
    const auto inspection = kestrix::detail::inspect_site(site, local, calendar_date(2025, 9, 2));
    // gtest builds the failure message only when the expectation fails, so front() is read only
    // when problems is non-empty.
    EXPECT_TRUE(inspection.problems.empty()) << inspection.problems.front();
    ASSERT_TRUE(inspection.record);
    // last_change_date is the calendar day of first_publication.
    EXPECT_EQ(inspection.record->last_change_date(), calendar_date(2025, 9, 1));
    ASSERT_TRUE(inspection.versions);
    EXPECT_EQ(inspection.versions->latest, current_version);
    ASSERT_TRUE(inspection.extra_files);
    EXPECT_EQ(inspection.extra_files->size(), 2u);
    EXPECT_TRUE(inspection.data_loads);
    EXPECT_EQ(inspection.study_sessions, (std::vector<std::string>{"Fall/Winter 2025-26", "Summer 2026"}));
    EXPECT_EQ(inspection.recorded_last_update, calendar_date(2025, 8, 20));
    // The files to fetch come out in list order, sessions.txt first.
    EXPECT_EQ(inspection.files_to_fetch, (std::vector<std::string>{"sessions.txt", "altwkexcept.txt"}));
}

TEST_F(SiteInspection, EachBrokenPartIsAProblem) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string problem_start;
    };
    // Each damage hits one part of a freshly published site, and exactly one problem must result;
    // missing and broken inventories both report that the data does not load.
    const std::vector<Case> cases = {
        {"short change record", [&] { std::ofstream(site / "update2.dat") << "short"; },
         "update2.dat: Unable to read update2.dat"},
        {"no change record", [&] { fs::remove(site / "update2.dat"); }, "update2.dat is missing"},
        {"garbled version", [&] { std::ofstream(site / "version_linux.txt") << "1.2"; },
         "version files: Invalid version string: 1.2"},
        {"missing inventory", [&] { fs::remove(site / "courses_eng.txt"); }, "the website's data does not load"},
        {"broken inventory", [&] { std::ofstream(site / "courses_eng.txt") << "garbage line\n"; },
         "the website's data does not load"},
        {"listed file missing", [&] { fs::remove(site / "altwkexcept.txt"); },
         "altwkexcept.txt is listed in update1.dat but missing"},
        {"short list", [&] { std::ofstream(site / "update1.dat") << "\x02"; },
         "update1.dat: Unable to read update1.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The site is wiped and republished for each case, so damage from one case cannot reach
        // the next.
        fs::remove_all(site);
        publish(first_publication);
        c.damage();
        const auto inspection = kestrix::detail::inspect_site(site, local, calendar_date(2025, 9, 2));
        ASSERT_EQ(inspection.problems.size(), 1u);
        // Only the start of the problem is compared, so any detail after the given prefix is free.
        EXPECT_EQ(inspection.problems[0].substr(0, c.problem_start.size()), c.problem_start);
    }
}

} // namespace
