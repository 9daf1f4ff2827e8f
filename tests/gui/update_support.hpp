#pragma once
// What the tests of the update dialogs and checks share: the program's
// website and the faculty site as real servers on 127.0.0.1, an update
// environment pointing at them with a date of the test's choosing, and a
// guard that gives the harness's data directory back as it was.

#include "gui_harness.hpp"
#include "website_server.hpp"

#include "kestrix/calendar_date.hpp"
#include "kestrix/site_publication.hpp"
#include "kestrix/update_file.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrix::gui_test {

using kestrix::detail::calendar_date;

/// The change record "update2.dat" with both times at noon UTC of the dates.
std::string ChangeRecord(calendar_date last_change, calendar_date last_check);

/// "http://127.0.0.1:<port>/" of a refused port.
std::string RefusedUrl(const kestrix::test::refusing_port& port);

/// The offline environment with the website and the faculty probe at these
/// addresses, and today's date fixed.
kestrix::ui::UpdateEnvironment EnvironmentFor(const std::string& website, const std::string& faculty,
                                              calendar_date today);

/// A server that answers every request with an empty page: a faculty site
/// that is up.
class AnsweringServer {
public:
    AnsweringServer();
    std::string url() const { return server_.url("/ofr/timetable/winter/"); }
    std::size_t requests() const { return server_.requests().size(); }

private:
    kestrix::test::loopback_server server_;
};

/// Publishes the data in data_directory as a website (publish_site, at time
/// now) and serves every file of it from site.
void ServeDataAsWebsite(kestrix::test::website_server& site, const std::filesystem::path& data_directory,
                        std::int64_t now);

/// Seconds since 1970-01-01 00:00 UTC at noon of date.
std::int64_t NoonUtc(calendar_date date);

/// The harness's data directory (its files and "update.dat") as it is now,
/// put back with the manager's data when the guard goes away, so that a test
/// may update or replace it.
class HarnessDataGuard {
public:
    HarnessDataGuard();
    ~HarnessDataGuard();
    HarnessDataGuard(const HarnessDataGuard&) = delete;
    HarnessDataGuard& operator=(const HarnessDataGuard&) = delete;

    /// Records date as the last update, or removes "update.dat".
    void SetLastUpdate(std::optional<calendar_date> date) const;
    /// Replaces the data files with those of directory and reloads the manager.
    void ReplaceData(const std::filesystem::path& directory) const;
    /// Dates every file of the data directory years back, so that the
    /// website's extra files count as newer.
    void AgeFiles() const;

private:
    std::map<std::string, std::string> saved_;
};

/// How often name was asked of site.
std::size_t RequestsFor(const kestrix::test::website_server& site, const std::string& name);

/// Every file directly in directory with its content, the lock and journal
/// an update keeps there left out.
std::map<std::string, std::string> FilesOf(const std::filesystem::path& directory);
/// The names of the files that differ between two FilesOf (changed, added
/// or gone), in order: what a test reports instead of whole files.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after);

/// The study session listing of the manager's current data holds an
/// activity with this key.
bool CurrentDataHasCourse(const std::string& key);

/// The line of an inventory file that adds a course no fixture has: key
/// "ZZZ199H1", a fall course of the Fall/Winter session.
inline const std::string added_course_line = "ZZZ199H1F Added_Course L0101 Newman,_A. MW9\n";
inline const std::string added_course_key = "ZZZ199H1";

/// A copy of the harness's fixture data with added_course_line appended to
/// courses_artsci.txt, at directory.
void WriteChangedFixtureData(const std::filesystem::path& directory);

} // namespace kestrix::gui_test
