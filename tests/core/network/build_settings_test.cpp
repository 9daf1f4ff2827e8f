/*
 * Checks that the build-settings accessors return the values the test build defines as
 * KESTRIX_EXPECTED_* macros, and that the addresses and HTTP limits have their required form.
 */
#include "kestrix/build_settings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace settings = kestrix::detail::build_settings;

namespace {

// rfind starting at position 0 can match only at the very start, so this is a prefix check.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool ends_with(const std::string& text, const std::string& suffix) {
    // The size check comes first so that text.size() - suffix.size() cannot wrap around on
    // unsigned values.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The values configured for this build reach the program unchanged.
TEST(BuildSettings, AreTheConfiguredValues) {
    EXPECT_EQ(settings::website_url(), KESTRIX_EXPECTED_WEBSITE_URL);
    EXPECT_EQ(settings::artsci_fallwinter_url(), KESTRIX_EXPECTED_ARTSCI_FALLWINTER_URL);
    EXPECT_EQ(settings::artsci_summer_url(), KESTRIX_EXPECTED_ARTSCI_SUMMER_URL);
    EXPECT_EQ(settings::engineering_fall_url(), KESTRIX_EXPECTED_ENGINEERING_FALL_URL);
    EXPECT_EQ(settings::engineering_winter_url(), KESTRIX_EXPECTED_ENGINEERING_WINTER_URL);
    EXPECT_EQ(settings::contact_address(), KESTRIX_EXPECTED_CONTACT_ADDRESS);
    // The duration counts are compared with values given in seconds.
    EXPECT_EQ(settings::http_timeout().count(), KESTRIX_EXPECTED_HTTP_TIMEOUT_SECONDS);
    EXPECT_EQ(settings::http_deadline().count(), KESTRIX_EXPECTED_HTTP_DEADLINE_SECONDS);
    EXPECT_EQ(settings::http_max_bytes(), KESTRIX_EXPECTED_HTTP_MAX_BYTES);
}

TEST(BuildSettings, AddressesHaveTheirRequiredForm) {
    for (const std::string& url : {settings::website_url(), settings::artsci_fallwinter_url(),
                                   settings::artsci_summer_url(), settings::engineering_fall_url(),
                                   settings::engineering_winter_url()})
        EXPECT_TRUE(starts_with(url, "http://")) << url;
    EXPECT_TRUE(ends_with(settings::website_url(), "/"));
    EXPECT_TRUE(ends_with(settings::artsci_fallwinter_url(), "/ofr/timetable/winter/"));
    EXPECT_TRUE(ends_with(settings::artsci_summer_url(), "/ofr/timetable/summer/"));
    EXPECT_TRUE(ends_with(settings::engineering_fall_url(), "/timetable/fall.html"));
    EXPECT_TRUE(ends_with(settings::engineering_winter_url(), "/timetable/winter.html"));
    EXPECT_GT(settings::http_timeout().count(), 0);
    // The overall deadline may not be shorter than the per-request timeout.
    EXPECT_GE(settings::http_deadline(), settings::http_timeout());
    EXPECT_GT(settings::http_max_bytes(), 0u);
}

} // namespace
