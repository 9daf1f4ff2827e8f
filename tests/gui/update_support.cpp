/*
 * Supplies the pieces that update tests share: change records built from dates, URLs for local
 * servers, an update environment with a fixed date, snapshots of a directory's files and their
 * differences, and a guard over the harness's data directory. HarnessDataGuard reads the data
 * files into saved_ when it is built. Its setters then edit the live directory. Its destructor
 * empties the directory, writes saved_ back and reloads the manager, so whatever a test changed
 * ends with the guard. FilesOf is the snapshot format that ServeDataAsWebsite, ReplaceData and the
 * guard all go through, so the bookkeeping files are skipped in each of them, and ChangedFiles
 * compares two such snapshots.
 */
#include "update_support.hpp"

#include "inventory/data_directory_lock.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"
#include "support/temp_dir.hpp"
#include "timetable_manager/course_timetables.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace kestrix::gui_test {

namespace fs = std::filesystem;
using kestrix::test::temp_dir;

// Counts days from a default-constructed calendar_date, multiplies by 86400 seconds and adds 43200
// for noon; a date 2 days later gives 2*86400+43200 = 216000.
std::int64_t NoonUtc(calendar_date date) { return (date - calendar_date()) * 86400 + 12 * 3600; }

std::string ChangeRecord(calendar_date last_change, calendar_date last_check) {
    // Both times go through the same noon conversion, so the record's two times are always a whole
    // number of days apart.
    return kestrix::detail::encode_update_file({NoonUtc(last_change), NoonUtc(last_check)});
}

std::string RefusedUrl(const kestrix::test::refusing_port& port) {
    // Only the port number comes from port, so the URL refers to the port that object holds.
    return "http://127.0.0.1:" + std::to_string(port.port()) + "/";
}

kestrix::ui::UpdateEnvironment EnvironmentFor(const std::string& website, const std::string& faculty,
                                              calendar_date today) {
    // Fields not set below keep their values from the offline environment.
    auto environment = OfflineUpdateEnvironment();
    environment.sites = {website, faculty};
    // The date is captured by value, so every call of the hook returns the same day, even after
    // the caller's date is gone.
    environment.today = [today] { return today; };
    return environment;
}

AnsweringServer::AnsweringServer()
    : server_(kestrix::test::loopback_server::reply(
          kestrix::test::loopback_server::response("HTTP/1.1 200 OK", "<html></html>"))) {}

void ServeDataAsWebsite(kestrix::test::website_server& site, const fs::path& data_directory, std::int64_t now) {
    // publish_site writes into this temporary directory, and each file found there, except the
    // bookkeeping names, is put on the site under its bare file name.
    temp_dir published;
    kestrix::detail::site_publication_options options;
    // The publication time the test chooses, in the same seconds as NoonUtc.
    options.now = now;
    kestrix::detail::publish_site(data_directory, published.path(), options);
    for (const auto& [name, content] : FilesOf(published.path()))
        site.put(name, content);
}

std::size_t RequestsFor(const kestrix::test::website_server& site, const std::string& name) {
    const auto names = site.requested();
    // Counts exact matches, so each repeated request for one file adds one.
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

std::map<std::string, std::string> FilesOf(const fs::path& directory) {
    std::map<std::string, std::string> files;
    // Reads only regular files directly in directory and skips subdirectories and the names
    // is_data_directory_bookkeeping_name reports; the map keys files by bare name in sorted order.
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.is_regular_file() &&
            !kestrix::detail::is_data_directory_bookkeeping_name(entry.path().filename().string()))
            files[entry.path().filename().string()] = temp_dir::read_file(entry.path());
    return files;
}

std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    // The first pass reports names in before that are gone or whose content differs, in sorted
    // order, and the second appends names only in after; before {a:1, b:2} and after {b:3, c:4}
    // give a, b, c.
    for (const auto& [name, content] : before)
        if (const auto found = after.find(name); found == after.end() || found->second != content)
            changed.push_back(name);
    for (const auto& [name, content] : after)
        if (!before.contains(name))
            changed.push_back(name);
    return changed;
}

// The snapshot is taken once, before the test touches the directory.
HarnessDataGuard::HarnessDataGuard() : saved_(FilesOf(data_directory())) {}

HarnessDataGuard::~HarnessDataGuard() {
    // Removes every entry, bookkeeping files and subdirectories included, so nothing the test
    // added survives.
    for (const auto& entry : fs::directory_iterator(data_directory()))
        fs::remove_all(entry.path());
    for (const auto& [name, content] : saved_)
        std::ofstream(data_directory() / name, std::ios::binary) << content;
    // The reload comes after the files are back, so the manager's data matches the restored
    // directory.
    manager().ReloadFromDisk();
}

void HarnessDataGuard::SetLastUpdate(std::optional<calendar_date> date) const {
    // Without a date update.dat is removed, and fs::remove simply returns false when it is already
    // absent.
    if (date)
        kestrix::detail::write_last_update_date(data_directory(), *date);
    else
        fs::remove(data_directory() / "update.dat");
}

void HarnessDataGuard::ReplaceData(const fs::path& directory) const {
    for (const auto& [name, content] : FilesOf(directory))
        if (name != "update.dat")
            std::ofstream(data_directory() / name, std::ios::binary | std::ios::trunc) << content;
    manager().ReloadFromDisk();
}

void HarnessDataGuard::AgeFiles() const {
    // Ten years of 365-day years; the value only has to be far in the past.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 10);
    for (const auto& entry : fs::directory_iterator(data_directory()))
        fs::last_write_time(entry.path(), long_ago);
}

bool CurrentDataHasCourse(const std::string& key) {
    // Takes one snapshot and searches its inventories in turn, returning true at the first one
    // that finds key.
    const auto snapshot = manager().GetSnapshot();
    for (const auto& inventory : (*snapshot)->inventories())
        if (inventory.try_find_activity(key) != nullptr)
            return true;
    return false;
}

void WriteChangedFixtureData(const fs::path& directory) {
    // create_directories accepts an existing directory, but copy_file with default options fails
    // on an existing target, so directory must not already hold files with the fixture names.
    fs::create_directories(directory);
    for (const auto& entry : fs::directory_iterator(fixtures_directory() / "cli" / "data"))
        fs::copy_file(entry.path(), directory / entry.path().filename());
    // Appending keeps every fixture course and adds exactly one.
    std::ofstream(directory / "courses_artsci.txt", std::ios::binary | std::ios::app) << added_course_line;
}

} // namespace kestrix::gui_test
