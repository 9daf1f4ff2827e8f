// The website as a data source and the check for new data, against servers
// on 127.0.0.1.
#include "kestrix/build_settings.hpp"
#include "kestrix/update_sites.hpp"
#include "kestrix/website_check.hpp"
#include "update/kestrix_website_source.hpp"

#include "core/update/bytes.hpp"
#include "loopback_server.hpp"
#include "support/expect_error.hpp"
#include "website_server.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace vm = vorel::mediator;
using kestrix::detail::calendar_date;
using kestrix::detail::check_website;
using kestrix::detail::KestrixWebsiteSource;
using kestrix::detail::update_situation;
using kestrix::detail::update_sites;
using kestrix::test::bytes;
using kestrix::test::loopback_server;
using kestrix::test::refusing_port;
using kestrix::test::website_server;

// Reads line by line, as a reader that stops at the end does: the stream ends
// in the failed state.
std::string read_lines(std::istream& in) {
    // getline splits on '\n' only, so a '\r' inside a line is kept. The loop ends when getline
    // fails at end of input, which leaves failbit set.
    std::string all, line;
    while (std::getline(in, line))
        all += line + "\n";
    return all;
}

// Seconds from the calendar_date() origin to hour:00 UTC on date; hour 23 adds 82800.
std::int64_t utc_seconds(calendar_date date, int hour) { return (date - calendar_date()) * 86400 + hour * 3600; }

// The change record: last change, then last check, each written by bytes() as a 64-bit integer.
std::string change_record(std::int64_t last_change, std::int64_t last_check) {
    return bytes().i64(last_change).i64(last_check).str();
}

// An address on a port with nothing listening, for a site that cannot be reached.
std::string refused_url(const refusing_port& port) { return "http://127.0.0.1:" + std::to_string(port.port()) + "/"; }

TEST(KestrixWebsiteSource, ServesEachFileWithUnixLineBreaksThroughOneStream) {
    website_server website;
    // The \r\n pairs must arrive as \n, while the lone \r in the second file is kept.
    website.put("courses_artsci.txt", "CHM247H1F Organic L0101 Smith MWF10\r\n            T0101 TBA R3\r\n");
    website.put("courses_eng.txt", "lone\rcarriage return\n");
    KestrixWebsiteSource source(website.base_url());

    std::istream& first = source.GetTimetableFile("courses_artsci.txt");
    EXPECT_EQ(read_lines(first), "CHM247H1F Organic L0101 Smith MWF10\n            T0101 TBA R3\n");
    EXPECT_TRUE(first.fail()); // the stream was read past its end...
    std::istream& second = source.GetTimetableFile("courses_eng.txt");
    // Both calls hand out the same stream object, and it is reset for the second file.
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(second.good()); // ...and is usable again for the next file
    EXPECT_EQ(read_lines(second), "lone\rcarriage return\n");
    // Each file is downloaded exactly once, in the order asked for.
    EXPECT_EQ(website.requested(), (std::vector<std::string>{"courses_artsci.txt", "courses_eng.txt"}));
}

TEST(KestrixWebsiteSource, MissingFileIsANetworkError) {
    website_server website;
    KestrixWebsiteSource source(website.base_url());
    const std::string url = website.base_url() + "courses_eng.txt";
    // A 404 raises a network error whose detail names the HTTP status.
    EXPECT_ERROR_T(source.GetTimetableFile("courses_eng.txt"), vm::network_error_t, "Unable to download file " + url,
                   "The server answered with HTTP status 404 Not Found", "download_file_impl");
}

class WebsiteCheck : public testing::Test {
protected:
    // Nine days after the last update; the staleness and day-count checks rely on that gap.
    const calendar_date today{2024, 3, 10};
    const calendar_date last_update{2024, 3, 1};
    website_server website;
    // The faculty site answers every request with a 200 page, so it always counts as reachable.
    loopback_server faculty{loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", "<html/>"))};
    // Two refusing ports, so the website and the faculty site can each be made unreachable on its
    // own.
    refusing_port refused_website;
    refusing_port refused_faculty;
};

TEST_F(WebsiteCheck, NewDataWhenTheWebsiteChangedAfterTheLastUpdate) {
    // The change is on 2 March at 01:00 UTC, the day after the last update.
    website.put("update2.dat", change_record(utc_seconds({2024, 3, 2}, 1), utc_seconds({2024, 3, 9}, 23)));
    const auto result = check_website(last_update, today, {website.base_url(), faculty.url("/")});
    EXPECT_EQ(result.situation, update_situation::new_data);
    EXPECT_EQ(result.last_update, last_update);
    EXPECT_EQ(result.last_change(), calendar_date(2024, 3, 2));
    EXPECT_EQ(result.last_check(), calendar_date(2024, 3, 9));
    EXPECT_EQ(website.requested(), std::vector<std::string>{"update2.dat"});
    EXPECT_TRUE(faculty.requests().empty()); // the faculty site is asked only when the website fails
}

TEST_F(WebsiteCheck, UpToDateWhenTheChangeIsOnOrBeforeTheLastUpdateDate) {
    // 23:00 UTC on the day of the last update still counts as that day.
    website.put("update2.dat", change_record(utc_seconds(last_update, 23), utc_seconds({2024, 3, 9}, 0)) + "ignored");
    auto result = check_website(last_update, today, {website.base_url(), faculty.url("/")});
    EXPECT_EQ(result.situation, update_situation::up_to_date);
    EXPECT_EQ(result.last_change(), last_update);
    EXPECT_FALSE(result.website_stale());

    // A change months before the last update is still up to date. A last check on 3 March, seven
    // days before today, marks the website stale, where a check one day old did not.
    website.put("update2.dat", change_record(utc_seconds({2023, 12, 1}, 0), utc_seconds({2024, 3, 3}, 0)));
    result = check_website(last_update, today, {website.base_url(), faculty.url("/")});
    EXPECT_EQ(result.situation, update_situation::up_to_date);
    EXPECT_TRUE(result.website_stale()); // 9 and 7 days old
}

TEST_F(WebsiteCheck, WebsiteDownWhenOnlyTheFacultySiteAnswers) {
    // With the website refused, the faculty site is asked once to tell an outage of the website
    // apart from no connection at all.
    auto result = check_website(last_update, today, {refused_url(refused_website), faculty.url("/")});
    EXPECT_EQ(result.situation, update_situation::website_down);
    EXPECT_FALSE(result.record);
    EXPECT_FALSE(result.last_change());
    EXPECT_EQ(faculty.requests().size(), 1u);

    // An error page instead of the change record is no change record.
    result = check_website(last_update, today, {website.base_url(), faculty.url("/")});
    // No update2.dat was put here, so the website answers 404 and its error page is read as no
    // record.
    EXPECT_EQ(result.situation, update_situation::website_down);
    EXPECT_EQ(website.requested(), std::vector<std::string>{"update2.dat"});
}

TEST_F(WebsiteCheck, NotConnectedWhenNeitherAnswers) {
    const auto result = check_website(last_update, today, {refused_url(refused_website), refused_url(refused_faculty)});
    EXPECT_EQ(result.situation, update_situation::not_connected);
    // 10 March minus 1 March.
    EXPECT_EQ(result.days_since_update(), 9);
    EXPECT_FALSE(result.last_check());
}

TEST_F(WebsiteCheck, ShortChangeRecordIsAnErrorNotASituation) {
    // Fifteen bytes: one short of the two 64-bit integers of a record.
    website.put("update2.dat", std::string(15, '\x01'));
    EXPECT_ERROR_T(check_website(last_update, today, {website.base_url(), faculty.url("/")}), vm::parser_error_t,
                   "Unable to read update2.dat", "unknown", "UpdateFile");
}

TEST(UpdateSites, DefaultsAreTheBuildSettings) {
    // defaults() takes the website address and the Arts and Science fall/winter address from the
    // build settings.
    const auto sites = update_sites::defaults();
    EXPECT_EQ(sites.website, kestrix::detail::build_settings::website_url());
    EXPECT_EQ(sites.faculty, kestrix::detail::build_settings::artsci_fallwinter_url());
}

} // namespace
