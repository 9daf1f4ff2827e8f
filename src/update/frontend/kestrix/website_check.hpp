#pragma once
// Whether the program's website has newer timetable data than the data
// directory: the question behind the start-up check, the File > Update
// dialog and "kestrix-cli update --check".

#include "kestrix/calendar_date.hpp"
#include "kestrix/update_file.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kestrix::detail {

struct update_sites;

/// The four situations, numbered as the update dialog's kinds.
enum class update_situation : int {
    not_connected = 0, ///< neither the website nor the faculty site answers
    website_down = 1,  ///< the faculty site answers, the website does not
    up_to_date = 2,    ///< the website has nothing newer than the last update
    new_data = 3,      ///< the website's data changed after the last update
};

/// "not_connected", "website_down", "up_to_date" or "new_data": the
/// situation's name in reports.
const char* situation_name(update_situation situation);

/// Data older than this many days is worth a look elsewhere: at the faculty
/// pages when the website has fallen behind, or a question to the user when
/// the website cannot be reached.
inline constexpr std::int64_t stale_data_days = 6;

/// The last update date as the checks compare it: the date recorded in
/// data_directory / "update.dat", or 2007-01-01 when the file is missing,
/// short or garbled (any data is then older than the website's).
calendar_date last_update_for_check(const std::filesystem::path& data_directory);

/// The date the website update records: the day on which the website last
/// looked at the faculty pages, but never later than today, so that a
/// garbled or future time cannot switch the start-up check off.
calendar_date last_update_after_website_update(const UpdateFile& record, calendar_date today);

/// Downloads website + "update2.dat" and reads it. network_error_t when it
/// cannot be had (no answer, a status other than 2xx), parser_error_t
/// "Unable to read update2.dat" when it is shorter than 16 bytes.
UpdateFile download_update_file(const std::string& website);

struct website_check_result {
    update_situation situation = update_situation::not_connected;
    calendar_date last_update; ///< the date compared (last_update_for_check)
    calendar_date today;
    /// The website's change record; present exactly when the website answered.
    std::optional<UpdateFile> record;

    /// UTC date of the website's last data change, when it answered.
    std::optional<calendar_date> last_change() const;
    /// UTC date of the website's last look at the faculty pages, when it answered.
    std::optional<calendar_date> last_check() const;
    /// Whole days from the last update to today.
    std::int64_t days_since_update() const { return today - last_update; }
    /// The website has nothing newer, yet both the last update and the
    /// website's last look at the faculty pages lie more than stale_data_days
    /// before today: the website has fallen behind, a Direct Update is advised.
    bool website_stale() const;
};

/// Fetches the change record from sites.website and compares it with
/// last_update: new_data when the website's data changed on a later (UTC)
/// date, up_to_date otherwise. When the record cannot be downloaded, asks
/// sites.faculty: website_down when it answers, not_connected when not. A
/// change record shorter than 16 bytes is not a situation: its
/// parser_error_t propagates.
website_check_result check_website(calendar_date last_update, calendar_date today, const update_sites& sites);

} // namespace kestrix::detail
