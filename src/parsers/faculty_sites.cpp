/*
 * Collects the four faculty addresses from the build settings in field order, and pairs a set of
 * addresses with the default HTTP client for downloading.
 */
#include "kestrix/faculty_sites.hpp"

#include "kestrix/build_settings.hpp"
#include "network/http_client.hpp"
#include "parsers/timetable_data_parser.hpp"

namespace kestrix::detail {

faculty_site_urls faculty_site_urls::from_build_settings() {
    return {build_settings::artsci_fallwinter_url(), build_settings::artsci_summer_url(),
            build_settings::engineering_fall_url(), build_settings::engineering_winter_url()};
}

faculty_pages faculty_pages::with_default_client(faculty_site_urls urls) {
    return {std::move(urls), &default_http_client()};
}

} // namespace kestrix::detail
