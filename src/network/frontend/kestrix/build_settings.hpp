#pragma once
// The addresses and limits fixed when the program is built (CMake cache
// variables of the same names with a KESTRIX_ prefix). Their values live in
// one generated source file, so this header never changes with them.

#include <chrono>
#include <cstdint>
#include <string>

namespace kestrix::detail::build_settings {

/// KESTRIX_WEBSITE_URL: the program's website, plain http, ending in "/";
/// remote file names are appended to it.
const std::string& website_url();
/// KESTRIX_ARTSCI_FALLWINTER_URL: Arts and Science fall/winter timetable base
/// URL, its path ending in "/ofr/timetable/winter/".
const std::string& artsci_fallwinter_url();
/// KESTRIX_ARTSCI_SUMMER_URL: the summer base URL, ending in "/ofr/timetable/summer/".
const std::string& artsci_summer_url();
/// KESTRIX_ENGINEERING_FALL_URL: the Engineering fall page, ending in "/timetable/fall.html".
const std::string& engineering_fall_url();
/// KESTRIX_ENGINEERING_WINTER_URL: the Engineering winter page, ending in "/timetable/winter.html".
const std::string& engineering_winter_url();
/// KESTRIX_CONTACT_ADDRESS: the author's contact address.
const std::string& contact_address();
/// KESTRIX_HTTP_TIMEOUT_SECONDS: how long a download waits for name
/// resolution, the connection, or the next data from the server.
std::chrono::seconds http_timeout();
/// KESTRIX_HTTP_DEADLINE_SECONDS: the longest a whole download may take,
/// however steadily its data arrives; never shorter than http_timeout().
std::chrono::seconds http_deadline();
/// KESTRIX_HTTP_MAX_BYTES: the largest response body a download accepts.
std::uint64_t http_max_bytes();

} // namespace kestrix::detail::build_settings
