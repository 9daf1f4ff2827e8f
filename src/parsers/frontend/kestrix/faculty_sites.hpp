#pragma once
// Where the faculty timetable pages are: the build-time settings, or the
// addresses a caller gives the Direct Update (a test's server, a mirror).

#include <string>

namespace kestrix::detail {

struct faculty_site_urls {
    /// Arts and Science fall/winter base URL, ending in "/".
    std::string artsci_fallwinter;
    /// Arts and Science summer base URL, ending in "/".
    std::string artsci_summer;
    /// The Engineering fall page.
    std::string engineering_fall;
    /// The Engineering winter page.
    std::string engineering_winter;

    /// KESTRIX_ARTSCI_FALLWINTER_URL, KESTRIX_ARTSCI_SUMMER_URL,
    /// KESTRIX_ENGINEERING_FALL_URL and KESTRIX_ENGINEERING_WINTER_URL.
    static faculty_site_urls from_build_settings();

    friend bool operator==(const faculty_site_urls&, const faculty_site_urls&) = default;
};

} // namespace kestrix::detail
