#pragma once
// Where the faculty timetable pages are: the build-time settings, unless a
// test or a set-up has pointed the parsers elsewhere.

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
};

/// The addresses the parsers use now: the build-time settings until
/// set_faculty_sites replaces them.
faculty_site_urls faculty_sites();

/// Replaces the addresses for every later update in this process.
void set_faculty_sites(faculty_site_urls urls);

/// Returns to the build-time settings.
void reset_faculty_sites();

} // namespace kestrix::detail
