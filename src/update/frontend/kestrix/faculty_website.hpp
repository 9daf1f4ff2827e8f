#pragma once
// Whether the faculty timetable site can be reached: tells "not connected"
// apart from "the program's website is down".

#include <string>

namespace kestrix::detail {

/// Asks the Arts and Science fall/winter timetable base URL (a build-time
/// setting) with the process-wide client: true when the server answers with
/// any HTTP response, false when no connection or answer can be had (no
/// network, no such host, refused, time-out). The body is discarded.
bool faculty_website_reachable();

/// The same question about another address (a test's server, a site given
/// on the command line).
bool faculty_website_reachable(const std::string& url);

} // namespace kestrix::detail
