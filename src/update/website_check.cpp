/*
 * Decides whether the update website has timetable data newer than the local copy. check_website
 * downloads the update file from the site. If the network fails, it probes the faculty site to
 * tell a website that is down from no connection at all. Otherwise it compares the file's last
 * change date with the local last update date. website_check_result keeps the downloaded record,
 * and its date accessors return nothing when no record was fetched.
 */
#include "kestrix/website_check.hpp"

#include "kestrix/faculty_website.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/update_sites.hpp"
#include "network/http_client.hpp"
#include "vorel/core/error.hpp"

#include <algorithm>

namespace kestrix::detail {

const char* situation_name(update_situation situation) {
    switch (situation) {
    case update_situation::not_connected: return "not_connected";
    case update_situation::website_down: return "website_down";
    case update_situation::up_to_date: return "up_to_date";
    case update_situation::new_data: return "new_data";
    }
    return "";
}

calendar_date last_update_for_check(const std::filesystem::path& data_directory) {
    // With no recorded update date, a fixed early date is used, so website changes made after it
    // count as new data.
    return read_last_update_date(data_directory).value_or(calendar_date(2007, 1, 1));
}

calendar_date last_update_after_website_update(const UpdateFile& record, calendar_date today) {
    // Capped at today, so a record whose last check lies in the future cannot move the local
    // update date past today.
    return std::min(record.last_check_date(), today);
}

UpdateFile download_update_file(const std::string& website) {
    return read_update_file(download_file_impl(website + url_encode_file_name(update_file_name)));
}

std::optional<calendar_date> website_check_result::last_change() const {
    if (!record)
        return std::nullopt;
    return record->last_change_date();
}

std::optional<calendar_date> website_check_result::last_check() const {
    if (!record)
        return std::nullopt;
    return record->last_check_date();
}

bool website_check_result::website_stale() const {
    // Only the up_to_date situation can be stale, and that situation is set only after record was
    // assigned, so dereferencing record here is covered. Both the local update and the website's
    // last check must be older than stale_data_days.
    return situation == update_situation::up_to_date && days_since_update() > stale_data_days &&
           today - record->last_check_date() > stale_data_days;
}

website_check_result check_website(calendar_date last_update, calendar_date today, const update_sites& sites) {
    website_check_result result;
    result.last_update = last_update;
    result.today = today;
    try {
        result.record = download_update_file(sites.website);
    } catch (const vorel::mediator::network_error_t&) {
        // A reachable faculty site means the machine is online, so the failure is blamed on the
        // update website.
        result.situation = faculty_website_reachable(sites.faculty) ? update_situation::website_down
                                                                    : update_situation::not_connected;
        return result;
    }
    // Equal dates count as up to date; only a change strictly after the local update is new data.
    result.situation =
        last_update < result.record->last_change_date() ? update_situation::new_data : update_situation::up_to_date;
    return result;
}

} // namespace kestrix::detail
