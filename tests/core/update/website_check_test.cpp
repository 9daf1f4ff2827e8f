/*
 * Tests the helpers behind the website check. They choose the local last-update date, from
 * update.dat or a default. They clamp the website's check date so it never passes today, and
 * decide when the website counts as stale. A further helper turns CR LF pairs into LF. noon_utc
 * builds record times at midday so each maps to the intended calendar day. The stale test fills a
 * website_check_result by hand, attaching a record only in situations that have one.
 */
#include "kestrix/website_check.hpp"

#include "kestrix/last_update_record.hpp"
#include "update/line_breaks.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using kestrix::detail::calendar_date;
using kestrix::detail::last_update_after_website_update;
using kestrix::detail::last_update_for_check;
using kestrix::detail::update_situation;
using kestrix::detail::UpdateFile;
using kestrix::detail::website_check_result;
using kestrix::test::temp_dir;

// Counts days from a default-constructed calendar_date, multiplies by 86400 and adds 43200
// seconds, so the time sits at midday of that day.
std::int64_t noon_utc(calendar_date date) { return (date - calendar_date()) * 86400 + 12 * 3600; }

TEST(LastUpdateForCheck, RecordedDateOrTheDefault) {
    temp_dir dir;
    // With no update.dat, and again with a zero-filled one of 36 bytes, the same default date is
    // returned; only a record written by write_last_update_date replaces it.
    EXPECT_EQ(last_update_for_check(dir.path()), calendar_date(2007, 1, 1)) << "missing";
    dir.write("update.dat", std::string(36, '\0'));
    EXPECT_EQ(last_update_for_check(dir.path()), calendar_date(2007, 1, 1)) << "garbled";
    kestrix::detail::write_last_update_date(dir.path(), calendar_date(2014, 1, 3));
    EXPECT_EQ(last_update_for_check(dir.path()), calendar_date(2014, 1, 3));
}

TEST(LastUpdateAfterWebsiteUpdate, IsTheWebsitesCheckDateButNeverLaterThanToday) {
    const calendar_date today(2024, 3, 10);
    UpdateFile record;
    record.last_check = noon_utc(calendar_date(2024, 3, 8));
    EXPECT_EQ(last_update_after_website_update(record, today), calendar_date(2024, 3, 8));
    record.last_check = noon_utc(today);
    EXPECT_EQ(last_update_after_website_update(record, today), today);
    record.last_check = noon_utc(calendar_date(2031, 7, 1)); // garbled, in the future
    EXPECT_EQ(last_update_after_website_update(record, today), today);
    // 2 to the power 40 is 1099511627776 seconds, far in the future, and is clamped to today like
    // the garbled date above.
    record.last_check = std::int64_t{1} << 40; // far beyond 2038
    EXPECT_EQ(last_update_after_website_update(record, today), today);
}

struct stale_case {
    const char* name;
    update_situation situation;
    int days_since_update;
    int days_since_website_check;
    bool stale;
};

void PrintTo(const stale_case& c, std::ostream* out) { *out << c.name; }

class WebsiteStale : public testing::TestWithParam<stale_case> {};

TEST_P(WebsiteStale, NeedsOldDataOnBothSides) {
    const auto& c = GetParam();
    website_check_result result;
    result.situation = c.situation;
    result.today = calendar_date(2024, 3, 10);
    // Sets last_update so that days_since_update gives back the case's own day count.
    result.last_update = result.today.plus_days(-c.days_since_update);
    // Only the up_to_date and new_data situations have a website record, so the other cases test
    // staleness with no dates from the site.
    if (c.situation == update_situation::up_to_date || c.situation == update_situation::new_data) {
        UpdateFile record;
        record.last_check = noon_utc(result.today.plus_days(-c.days_since_website_check));
        record.last_change = noon_utc(result.last_update);
        result.record = record;
    }
    EXPECT_EQ(result.days_since_update(), c.days_since_update);
    EXPECT_EQ(result.website_stale(), c.stale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebsiteStale,
    testing::Values(stale_case{"both_seven_days", update_situation::up_to_date, 7, 7, true},
                    stale_case{"update_exactly_six_days", update_situation::up_to_date, 6, 30, false},
                    stale_case{"website_check_exactly_six_days", update_situation::up_to_date, 30, 6, false},
                    stale_case{"recent_update", update_situation::up_to_date, 1, 30, false},
                    stale_case{"new_data_is_not_stale", update_situation::new_data, 30, 30, false},
                    stale_case{"website_down_has_no_dates", update_situation::website_down, 30, 0, false},
                    stale_case{"not_connected_has_no_dates", update_situation::not_connected, 30, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct line_break_case {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const line_break_case& c, std::ostream* out) { *out << c.name; }

class UnixLineBreaks : public testing::TestWithParam<line_break_case> {};

TEST_P(UnixLineBreaks, OnlyCarriageReturnsBeforeLineFeedsGo) {
    EXPECT_EQ(kestrix::detail::with_unix_line_breaks(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnixLineBreaks,
    testing::Values(line_break_case{"empty", "", ""}, line_break_case{"pairs", "a\r\nb\r\n", "a\nb\n"},
                    line_break_case{"lone_cr_stays", "a\rb\r", "a\rb\r"},
                    line_break_case{"cr_cr_lf", "a\r\r\nb", "a\r\nb"},
                    line_break_case{"lf_cr", "a\n\rb", "a\n\rb"},
                    line_break_case{"already_unix", "a\nb\n", "a\nb\n"},
                    line_break_case{"nul_bytes_kept", std::string("a\0\r\n", 4), std::string("a\0\n", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
