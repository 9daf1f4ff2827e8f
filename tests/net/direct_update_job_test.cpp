// The Direct Update job: faculty pages generated from inventory files and
// served on 127.0.0.1, then the date of the update recorded.
#include "kestrix/last_update_record.hpp"
#include "kestrix/update_jobs.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_store.hpp"
#include "vorel/core/error.hpp"

#include "core/timetable_manager/data_directory_files.hpp"
#include "net/parsers/faculty_site.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;
using kestrix::detail::calendar_date;
using kestrix::detail::ProgressIndicator;
using kestrix::detail::timetable_data_store;
using kestrix::detail::update_job_report;
using kestrix::test::temp_dir;

// Source files from which SetUp generates the faculty pages, together with the two data files that
// are copied into the store unchanged.
const fs::path site_source = fs::path(KESTRIX_TEST_FIXTURES_DIR) / "parsers" / "site_source";

class DirectUpdateJob : public testing::Test {
protected:
    void SetUp() override {
        // Fills the site directory that server was already built on, because members are
        // initialised before SetUp runs.
        kestrix::test::generate_faculty_site(site_source, site);
        fs::create_directories(data);
        dir.write("data/courses_artsci.txt", "OLD100H1F Old_Arts L0101 TBA M10\n");
        dir.write("data/courses_eng.txt", "OLD200H1F Old_Engineering L0101 TBA T10\n");
        dir.write("data/courses_artsci_summer.txt", "OLD300H1Y Old_Summer L0101 TBA W10\n");
        fs::copy_file(site_source / "altwkexcept.txt", data / "altwkexcept.txt");
        fs::copy_file(site_source / "sessions.txt", data / "sessions.txt");
        // A fixed past date, so that after the job has run, a match with local_today shows that
        // the job wrote the date.
        kestrix::detail::write_last_update_date(data, calendar_date(2020, 5, 4));
        store = std::make_unique<timetable_data_store>(data.string() + "/");
    }

    ProgressIndicator recorder() {
        // Records every value the job reports; ReplacesTheDataAndRecordsToday expects the last
        // recorded value to be 1000.
        return {[this](int value) { progress.push_back(value); }, 1000};
    }

    temp_dir dir;
    fs::path site = dir / "site";
    fs::path data = dir / "data";
    // Declared after site, and so initialised after it, since members are built in declaration
    // order.
    kestrix::test::file_server server{site};
    std::unique_ptr<timetable_data_store> store;
    update_job_report report;
    std::vector<int> progress;
};

TEST_F(DirectUpdateJob, ReplacesTheDataAndRecordsToday) {
    const calendar_date today = calendar_date::local_today();
    kestrix::detail::direct_update_job(*store, server.urls(), recorder(), report);

    EXPECT_TRUE(report.data_replaced);
    EXPECT_EQ(report.last_update, today);
    EXPECT_EQ(kestrix::detail::read_last_update_date(data), today);
    const auto& inventories = store->current()->inventories();
    // The placeholder OLD course from the seeded file must be gone from the reloaded first
    // inventory.
    EXPECT_EQ(inventories[0].activities().count("OLD"), 0u);
    EXPECT_FALSE(inventories[1].activities().empty());
    // The file on disk is rewritten as well, not only the data held in memory.
    EXPECT_EQ(temp_dir::read_file(data / "courses_artsci.txt").find("OLD100H1F"), std::string::npos);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1000);
    // One course each before; what the pages hold now.
    ASSERT_EQ(report.inventories.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report.inventories[i].name, inventories[i].name());
        EXPECT_EQ(report.inventories[i].before, 1u);
        EXPECT_EQ(report.inventories[i].after, inventories[i].activity_count());
    }
}

TEST_F(DirectUpdateJob, AFailedRebuildKeepsTheFilesTheDataAndTheDate) {
    // With one page missing, the rebuild fails part way through, after some of the other pages may
    // already have been read.
    fs::remove(site / "engineering" / "timetable" / "fall.html");
    const auto before = kestrix::test::data_files_of(data);
    const auto old_data = store->current();

    EXPECT_THROW(kestrix::detail::direct_update_job(*store, server.urls(), recorder(), report), vm::network_error_t);

    EXPECT_FALSE(report.data_replaced);
    // last_update stays empty when the job throws.
    EXPECT_FALSE(report.last_update);
    EXPECT_EQ(kestrix::test::data_files_of(data), before);
    // Pointer equality: the store still holds the very same data object, not a reload of it.
    EXPECT_EQ(store->current(), old_data);
}

} // namespace
