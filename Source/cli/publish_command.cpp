// kestrix-cli publish: the program's website as a directory that a plain
// static HTTP server can serve. --out writes it from the data directory,
// --check reads one back and tells what the program would do with it.
#include "commands.hpp"
#include "json_writer.hpp"

#include "kestrix/build_settings.hpp"
#include "kestrix/site_publication.hpp"
#include "kestrix/website_check.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/path_helpers.hpp"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace kestrix::cli {

namespace {

namespace fs = std::filesystem;
using detail::calendar_date;
using detail::update_situation;
using detail::version_advice;

// The data directory is --data or the current directory, made absolute and passed through
// check_path as a directory before either subcommand reads it.
fs::path data_directory_of(const arguments& args) {
    const fs::path directory = fs::absolute(args.data_directory.value_or(fs::current_path()));
    vorel::mediator::check_path(directory, vorel::mediator::path_kind::directory, true);
    return directory;
}

// An absent option stays nullopt in the publication options. A given text is parsed by
// detail::version.
std::optional<detail::version> version_option(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    return detail::version(*text);
}

// Joins with ", ": {"a","b"} gives "a, b", and an empty list gives an empty string, which the text
// report prints as is.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Seconds since the epoch, shown as an ISO calendar date in UTC.
std::string utc_date_of(std::int64_t seconds) { return calendar_date::from_utc_seconds(seconds).iso_text(); }

// Publishes the site from the data directory and reports the result as JSON or as text. The
// publication time is the given publication_time if present; otherwise it is the current system
// time in whole seconds since the epoch.
int run_out(const arguments& args, const fs::path& data, std::ostream& out) {
    detail::site_publication_options options;
    options.now = args.publication_time.value_or(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    options.minimum = version_option(args.minimum_version);
    options.latest = version_option(args.latest_version);
    options.extra_files = args.extra_files;
    // The site path is made absolute so both report forms show a full path.
    const fs::path site = fs::absolute(*args.site_out);
    const auto report = detail::publish_site(data, site, options);

    std::vector<std::string> extra_names;
    for (const auto& entry : report.extra_files)
        extra_names.push_back(entry.name);
    // The JSON form carries the same facts as the text, with the dates as ISO text. It returns
    // before any text is written, so standard output holds exactly one document.
    if (args.json) {
        json_writer json(out);
        json.begin_object()
            .member("site", site.string())
            .member("data", data.string())
            .member("data_changed", report.data_changed)
            .key("changed_files")
            .begin_array();
        for (const auto& name : report.changed_files)
            json.value(name);
        json.end_array()
            .member("last_change", utc_date_of(report.record.last_change))
            .member("last_check", utc_date_of(report.record.last_check))
            .key("extra_files")
            .begin_array();
        // Each extra file becomes an object holding its name, whether it is binary and its
        // publication date.
        for (const auto& entry : report.extra_files)
            json.begin_object()
                .member("name", entry.name)
                .member("binary", entry.binary)
                .member("published", utc_date_of(entry.timestamp))
                .end_object();
        json.end_array()
            .member("minimum_version", detail::to_string(report.versions.minimum))
            .member("latest_version", detail::to_string(report.versions.latest))
            .end_object();
        return 0;
    }
    out << "Published the website of " << data.string() << " in " << site.string() << ":\n";
    out << "  inventories:   courses_artsci.txt, courses_eng.txt, courses_artsci_summer.txt\n";
    out << "  extra files:   " << joined(extra_names) << " (listed in update1.dat)\n";
    // With no changed files, the text says nothing changed instead of printing an empty list.
    out << "  changed:       "
        << (report.changed_files.empty() ? std::string("nothing since the last publication")
                                         : joined(report.changed_files))
        << '\n';
    out << "  update2.dat:   data last changed " << utc_date_of(report.record.last_change)
        << ", faculty pages last checked " << utc_date_of(report.record.last_check) << '\n';
    out << "  versions:      minimum " << report.versions.minimum << " (min_version.txt), latest "
        << report.versions.latest << " (version_linux.txt)\n";
    out << "Serve " << site.string() << " with a static HTTP server at the address built into the program ("
        << detail::build_settings::website_url() << ").\n";
    return 0;
}

// Stable lowercase names for the JSON form. The empty fallback covers a value outside the three
// enumerators.
const char* advice_name(version_advice advice) {
    switch (advice) {
    case version_advice::current: return "current";
    case version_advice::newer: return "newer";
    case version_advice::unsupported: return "unsupported";
    }
    return "";
}

// The sentence form used by the text report, naming this program's own current version.
std::string advice_text(version_advice advice) {
    const std::string program = "this program (" + detail::to_string(detail::current_version) + ")";
    switch (advice) {
    case version_advice::current: return program + " is told nothing";
    case version_advice::newer: return program + " is told that a newer version is available";
    case version_advice::unsupported: return program + " is told that it is no longer supported";
    }
    return "";
}

// The situation of the start-up check and of File > Update for this data
// directory, had the website the files of the directory.
detail::website_check_result situation_of(const detail::site_inspection& site) {
    detail::website_check_result check;
    check.last_update = site.last_update;
    check.today = site.today;
    check.record = site.record;
    // With no record, the website counts as down. Otherwise there is new data when the recorded
    // last update comes before the record's last change date; if not, the data is up to date.
    check.situation = !site.record ? update_situation::website_down
                      : site.last_update < site.record->last_change_date() ? update_situation::new_data
                                                                             : update_situation::up_to_date;
    return check;
}

// What the start-up check would do.
std::string start_up_text(const detail::site_inspection& site, const detail::website_check_result& check) {
    // When the last update is not before today, the check is skipped whatever the situation.
    if (!(site.last_update < site.today))
        return "nothing: the data was updated today";
    switch (check.situation) {
    case update_situation::new_data: {
        // The wording depends on whether the data directory has a recorded last update. Without
        // one, the questions about the missing update.dat come first.
        std::string text = std::string(site.recorded_last_update ? "ask whether to download the new data"
                                                                 : "download the new data after the questions "
                                                                   "about the missing update.dat") +
                           ", then fetch the inventories";
        if (!site.files_to_fetch.empty())
            text += " and " + joined(site.files_to_fetch);
        // The date to record comes from last_update_after_website_update for the site's record and
        // today.
        return text + ", and record " +
               detail::last_update_after_website_update(*site.record, site.today).iso_text() + " as the last update";
    }
    case update_situation::up_to_date:
        // Data that is up to date can still lead to proposing the Direct Update, when
        // check.website_stale() says the site's faculty-page check is too old.
        if (check.website_stale())
            return "propose the Direct Update: the website has not looked at the faculty pages for more than " +
                   std::to_string(detail::stale_data_days) + " days";
        return site.recorded_last_update ? "nothing: the data is up to date"
                                         : "say that the data is up to date";
    // Every other situation, website_down included, reads as an unreachable website.
    default:
        return "take the website as unreachable";
    }
}

// Inspects a site directory against the data directory as of today's local date, then reports. In
// both forms the exit status is 1 when the inspection lists any problem, and 0 otherwise.
int run_check(const arguments& args, const fs::path& data, std::ostream& out) {
    const fs::path site_directory = fs::absolute(*args.site_check);
    vorel::mediator::check_path(site_directory, vorel::mediator::path_kind::directory, true);
    const auto site = detail::inspect_site(site_directory, data, calendar_date::local_today());
    const auto check = situation_of(site);

    if (args.json) {
        json_writer json(out);
        json.begin_object().member("site", site_directory.string()).member("data", data.string());
        // An optional date becomes an ISO string or null, so the key is written either way.
        auto date = [&json](const char* name, const std::optional<calendar_date>& value) {
            json.key(name);
            if (value)
                json.value(value->iso_text());
            else
                json.null();
        };
        date("last_change", check.last_change());
        date("last_check", check.last_check());
        json.key("minimum_version");
        // The three version keys are null when the site gave no versions, and the advice compares
        // the current version with the site's versions.
        site.versions ? json.value(detail::to_string(site.versions->minimum)) : json.null();
        json.key("latest_version");
        site.versions ? json.value(detail::to_string(site.versions->latest)) : json.null();
        json.key("version_advice");
        site.versions ? json.value(advice_name(detail::advise(detail::current_version, *site.versions))) : json.null();
        json.member("data_loads", site.data_loads).key("study_sessions").begin_array();
        for (const auto& name : site.study_sessions)
            json.value(name);
        json.end_array().key("extra_files").begin_array();
        // A site without extra files gives an empty array, not null.
        for (const auto& entry : site.extra_files.value_or(std::vector<detail::manual_update_file>{}))
            json.begin_object()
                .member("name", entry.name)
                .member("binary", entry.binary)
                .member("minimum_version", detail::to_string(entry.minimum))
                .member("maximum_version", detail::to_string(entry.maximum))
                .member("published", utc_date_of(entry.timestamp))
                .member("applies", entry.applies_to())
                .end_object();
        json.end_array();
        date("last_update", site.recorded_last_update);
        json.member("today", site.today.iso_text())
            .member("situation", detail::situation_name(check.situation))
            .member("website_stale", check.website_stale())
            .key("files_to_fetch")
            .begin_array();
        for (const auto& name : site.files_to_fetch)
            json.value(name);
        json.end_array().key("problems").begin_array();
        for (const auto& problem : site.problems)
            json.value(problem);
        json.end_array().end_object();
        return site.problems.empty() ? 0 : 1;
    }

    out << "Website directory: " << site_directory.string() << '\n';
    if (site.record)
        out << "  update2.dat:     data last changed " << site.record->last_change_date().iso_text()
            << ", faculty pages last checked " << site.record->last_check_date().iso_text() << '\n';
    // Text lines about the record, the versions, the data and update1.dat appear only when the
    // inspection found each of them.
    if (site.versions)
        out << "  versions:        minimum " << site.versions->minimum << ", latest " << site.versions->latest << ": "
            << advice_text(detail::advise(detail::current_version, *site.versions)) << '\n';
    if (site.data_loads)
        out << "  data:            the inventories load, with the study sessions " << joined(site.study_sessions)
            << '\n';
    if (site.extra_files) {
        out << "  update1.dat:     " << site.extra_files->size() << (site.extra_files->size() == 1 ? " file" : " files")
            << '\n';
        for (const auto& entry : *site.extra_files)
            out << "    " << entry.name << ": " << (entry.binary ? "binary" : "text") << ", versions "
                << entry.minimum << " to "
                << (entry.maximum == detail::unbounded_version ? std::string("any") : detail::to_string(entry.maximum))
                << ", published " << utc_date_of(entry.timestamp)
                << (entry.applies_to() ? "" : " (not for this program)") << '\n';
    }
    out << "Data directory: " << data.string() << '\n';
    // Without a recorded last update, the text shows the date the inspection uses in its place.
    out << "  last update:     "
        << (site.recorded_last_update ? site.recorded_last_update->iso_text()
                                      : "none recorded (taken as " + site.last_update.iso_text() + ")")
        << ", today " << site.today.iso_text() << '\n';
    out << "  at start-up the program would " << start_up_text(site, check) << '\n';
    if (!site.problems.empty()) {
        out << "Problems:\n";
        for (const auto& problem : site.problems)
            out << "  " << problem << '\n';
    }
    return site.problems.empty() ? 0 : 1;
}

} // namespace

// Any call without site_out goes to run_check, which dereferences site_check.
int run_publish(const arguments& args, std::ostream& out) {
    const fs::path data = data_directory_of(args);
    if (args.site_out)
        return run_out(args, data, out);
    return run_check(args, data, out);
}

} // namespace kestrix::cli
