#pragma once
// The website's change record "update2.dat": when the website's timetable
// data last changed, and when the website last checked the faculty pages.

#include "kestrix/calendar_date.hpp"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kestrix::detail {

inline constexpr std::string_view update_file_name = "update2.dat";

/// Both times are seconds since 1970-01-01 00:00 UTC, stored as 8-byte
/// little-endian signed values (bytes 0-7 the change, 8-15 the check).
struct UpdateFile {
    std::int64_t last_change = 0;
    std::int64_t last_check = 0;

    /// Reads both times from the first 16 bytes of in; later bytes are
    /// ignored. Fewer than 16 bytes throw parser_error_t "Unable to read
    /// update2.dat" (reason "unknown", source "UpdateFile") and leave the
    /// record unchanged.
    void read(std::istream& in);

    calendar_date last_change_date() const { return calendar_date::from_utc_seconds(last_change); }
    calendar_date last_check_date() const { return calendar_date::from_utc_seconds(last_check); }
};

/// The record held in contents (the downloaded body of "update2.dat");
/// failures as UpdateFile::read.
UpdateFile read_update_file(std::string_view contents);

/// The 16 bytes of record as the website publishes them; read_update_file
/// reads them back unchanged.
std::string encode_update_file(const UpdateFile& record);

} // namespace kestrix::detail
