#pragma once
// What the update subsystem of the window program depends on outside
// itself: the addresses it downloads from, today's date, and the desktop's
// browser. The program uses the build-time addresses, the system clock and
// the default browser; a test replaces them for a while with
// ScopedUpdateEnvironment (servers on 127.0.0.1, a date of its choosing, a
// browser that only records the address).
//
// It also holds what the update subsystem remembers for the rest of a run:
// a replaced environment starts a fresh run.

#include "kestrix/calendar_date.hpp"
#include "kestrix/faculty_sites.hpp"
#include "kestrix/update_sites.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrix::ui {

struct UpdateEnvironment {
    /// The program's website and the faculty address asked to tell "website
    /// down" from "not connected".
    kestrix::detail::update_sites sites;
    /// The faculty timetable pages of the Direct Update.
    kestrix::detail::faculty_site_urls faculty_pages;
    /// Today's local date.
    std::function<kestrix::detail::calendar_date()> today;
    /// Shows an address in the desktop's browser.
    std::function<void(const std::string& url)> open_browser;

    /// The build-time addresses, the system clock, wxLaunchDefaultBrowser.
    static UpdateEnvironment Defaults();
};

/// What stays fixed for the rest of a run once first built.
struct UpdateRunMemory {
    /// The question of UpdateManager::AskToUpdate, composed at its first use.
    std::optional<std::string> ask_to_update_text;
};

/// The environment in force.
const UpdateEnvironment& GetUpdateEnvironment();
/// The memory of the current run.
UpdateRunMemory& GetUpdateRunMemory();

/// Puts environment in force while it lives, with a fresh run memory; the
/// previous environment and memory come back afterwards.
class ScopedUpdateEnvironment {
public:
    explicit ScopedUpdateEnvironment(UpdateEnvironment environment);
    ~ScopedUpdateEnvironment();
    ScopedUpdateEnvironment(const ScopedUpdateEnvironment&) = delete;
    ScopedUpdateEnvironment& operator=(const ScopedUpdateEnvironment&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

} // namespace kestrix::ui
