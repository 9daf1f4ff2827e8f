// kestrix-cli update: the headless form of File > Update. --check tells
// which of the four situations holds, --website and --direct run the two
// update jobs in the data directory.
#include "commands.hpp"
#include "data_directory.hpp"
#include "interrupt.hpp"
#include "json_writer.hpp"
#include "progress_display.hpp"

#include "kestrix/calendar_date.hpp"
#include "kestrix/download_tick.hpp"
#include "kestrix/faculty_sites.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"
#include "kestrix/update_jobs.hpp"
#include "kestrix/update_sites.hpp"
#include "kestrix/website_check.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace kestrix::cli {

namespace {

using detail::calendar_date;
using detail::update_situation;

// Formats a date as year-month-day with zero-padded fields; month 3 and day 7 become 03 and 07.
std::string iso(calendar_date date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.year(), date.month(), date.day());
    return text;
}

// The key is written even when the date is absent, with null as its value, so the object always
// has the same members.
void date_member(json_writer& json, const char* name, const std::optional<calendar_date>& date) {
    json.key(name);
    if (date)
        json.value(iso(*date));
    else
        json.null();
}

// Each of the four situations has its own text. up_to_date splits further on whether the website's
// data is stale, and then points to --direct.
std::string situation_text(const detail::website_check_result& check) {
    switch (check.situation) {
    case update_situation::not_connected:
        return "not connected: neither the website nor the faculty timetable site answers";
    case update_situation::website_down:
        return "website down: the faculty timetable site answers, the website does not;\n"
               "  \"kestrix-cli update --direct\" rebuilds the data from the faculty pages";
    case update_situation::up_to_date:
        if (check.website_stale())
            return "up to date, but the website has not looked at the faculty pages for more than " +
                   std::to_string(detail::stale_data_days) +
                   " days;\n  \"kestrix-cli update --direct\" rebuilds the data from the faculty pages";
        return "up to date: the website has nothing newer than the last update";
    case update_situation::new_data:
        return "new data: the website's data changed after the last update;\n"
               "  \"kestrix-cli update --website\" downloads it";
    }
    return "";
}

// Starts from the default sites. A given website address without a trailing '/' has one appended;
// the faculty address is used exactly as given.
detail::update_sites sites_of(const arguments& args) {
    auto sites = detail::update_sites::defaults();
    if (args.website_url) {
        sites.website = *args.website_url;
        if (!sites.website.ends_with('/'))
            sites.website += '/';
    }
    if (args.faculty_url)
        sites.faculty = *args.faculty_url;
    return sites;
}

// Each of the four optional faculty page arguments replaces its build-setting address only when
// given. The loop walks pairs of pointers: the argument, and the field it overrides.
detail::faculty_site_urls faculty_sites_of(const arguments& args) {
    auto sites = detail::faculty_site_urls::from_build_settings();
    for (auto [given, address] : {std::pair{&args.artsci_fallwinter_url, &sites.artsci_fallwinter},
                                  std::pair{&args.artsci_summer_url, &sites.artsci_summer},
                                  std::pair{&args.engineering_fall_url, &sites.engineering_fall},
                                  std::pair{&args.engineering_winter_url, &sites.engineering_winter}})
        if (*given)
            *address = **given;
    return sites;
}

int run_check(const arguments& args, const std::filesystem::path& directory, std::ostream& out) {
    // recorded may be absent, while the check uses last_update_for_check. The text output shows
    // that value as "taken as" when nothing was recorded.
    const auto recorded = detail::read_last_update_date(directory);
    const auto check = detail::check_website(detail::last_update_for_check(directory),
                                             calendar_date::local_today(), sites_of(args));
    if (args.json) {
        json_writer json(out);
        json.begin_object();
        date_member(json, "last_update", recorded);
        date_member(json, "last_change", check.last_change());
        date_member(json, "last_check", check.last_check());
        json.member("today", iso(check.today))
            .member("situation", detail::situation_name(check.situation))
            .member("website_stale", check.situation == update_situation::up_to_date && check.website_stale())
            .end_object();
        return 0;
    }
    out << "Last update:           "
        << (recorded ? iso(*recorded) : "none recorded (taken as " + iso(check.last_update) + ")") << '\n';
    out << "Website's last change: " << (check.last_change() ? iso(*check.last_change()) : "unknown") << '\n';
    out << "Website's last check:  " << (check.last_check() ? iso(*check.last_check()) : "unknown") << '\n';
    out << "Situation: " << situation_text(check) << '\n';
    return 0;
}

/// Courses per inventory, before and after: a faculty whose courses
/// vanished (its pages had no tables) shows at once.
void write_course_counts(std::ostream& out, const detail::update_job_report& report) {
    // Example: 120 before and 100 after prints "100 courses (120 before, 20 fewer)". A rise prints
    // no difference.
    for (const auto& count : report.inventories) {
        out << "  " << count.name << ": " << group_digits(count.after)
            << (count.after == 1 ? " course" : " courses") << " (" << group_digits(count.before) << " before";
        if (count.after < count.before)
            out << ", " << group_digits(count.before - count.after) << " fewer";
        out << ")\n";
    }
}

void write_job_report(std::ostream& out, const detail::update_job_report& report, const arguments& args) {
    if (args.json) {
        json_writer json(out);
        json.begin_object().member("data_replaced", report.data_replaced);
        json.key("inventories").begin_array();
        for (const auto& count : report.inventories)
            json.begin_object()
                .member("name", count.name)
                .member("courses_before", static_cast<std::uint64_t>(count.before))
                .member("courses_after", static_cast<std::uint64_t>(count.after))
                .end_object();
        json.end_array();
        date_member(json, "last_update", report.last_update);
        json.key("files_fetched").begin_array();
        for (const auto& name : report.files_fetched)
            json.value(name);
        json.end_array().member("files_restored", report.files_restored).key("warnings").begin_array();
        for (const auto& warning : report.warnings)
            json.value(warning);
        json.end_array().end_object();
        return;
    }
    // The text report leaves out warnings and files_restored; write_warnings sends those to
    // standard error.
    out << (report.data_replaced ? "The course data has been replaced.\n" : "The course data is unchanged.\n");
    write_course_counts(out, report);
    if (report.last_update)
        out << "Last update recorded: " << iso(*report.last_update) << '\n';
    for (const auto& name : report.files_fetched)
        out << "Fetched " << vorel::mediator::quoted_input(name) << '\n';
}

/// The failures a job went past, on standard error.
void write_warnings(const detail::update_job_report& report) {
    // The heading is printed only when there are warnings. Each warning ends with exactly one
    // newline, added only if it is missing.
    if (!report.warnings.empty())
        std::cerr << "The update went on past these failures:\n";
    for (const auto& warning : report.warnings) {
        std::cerr << warning;
        if (!warning.ends_with('\n'))
            std::cerr << '\n';
    }
    if (report.files_restored)
        std::cerr << "The extra files were put back as they were: the data could not be read with them.\n";
}

int run_job(const arguments& args, detail::TimetableManager& manager, std::ostream& out) {
    // report is declared outside the try, so a failing job's partial warnings and data_replaced
    // flag can still be written before the exception is rethrown.
    detail::update_job_report report;
    try {
        // The display lives only inside the try, so it is gone before any warning or report line
        // is written.
        progress_display display(std::cerr, args.update == update_kind::website ? "Updating from the website"
                                                                                 : "Updating from the faculty pages",
                                 standard_error_is_terminal());
        if (args.update == update_kind::website) {
            const auto sites = sites_of(args);
            // The website job needs the downloaded update record first; the direct job takes the
            // faculty page addresses instead.
            const auto record = detail::download_update_file(sites.website);
            detail::website_update_job(manager, sites, record, display.indicator(), report);
        } else {
            detail::direct_update_job(manager, faculty_sites_of(args), display.indicator(), report);
        }
    } catch (...) {
        write_warnings(report);
        if (report.data_replaced)
            std::cerr << "The course data had been replaced when the update failed.\n";
        // The exception continues to the caller, and nothing is written to out for a failed job.
        throw;
    }
    write_warnings(report);
    write_job_report(out, report, args);
    return 0;
}

} // namespace

int run_update(const arguments& args, std::ostream& out) {
    // Downloads wait in short slices; between them Ctrl-C ends the command
    // through the stop of every long operation, whatever the server does.
    const detail::scoped_download_tick stop_on_interrupt([] {
        if (interrupt_requested())
            throw vorel::mediator::gracefully_stop_exception();
    });
    auto& manager = open_data_directory(args);
    // --check needs only the data directory path; the update jobs work on the whole manager.
    if (args.update == update_kind::check)
        return run_check(args, manager.data_directory(), out);
    return run_job(args, manager, out);
}

} // namespace kestrix::cli
