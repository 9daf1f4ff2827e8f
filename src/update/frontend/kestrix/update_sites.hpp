#pragma once
// The addresses an update talks to. The defaults come from the build-time
// settings; tests and set-ups that serve their own website pass others.

#include <string>

namespace kestrix::detail {

struct update_sites {
    /// The program's website: plain http, ending in "/"; remote file names
    /// ("update2.dat", "courses_eng.txt") are appended to it.
    std::string website;
    /// A faculty timetable address asked only to tell "the program's website
    /// is down" (it answers) from "not connected" (it does not either).
    std::string faculty;

    /// KESTRIX_WEBSITE_URL and KESTRIX_ARTSCI_FALLWINTER_URL.
    static update_sites defaults();
};

} // namespace kestrix::detail
