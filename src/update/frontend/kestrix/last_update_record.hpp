#pragma once
// "update.dat" in the data directory: the date of the last data update (the
// LUT), as 36 bytes, the first nine fields of a C struct tm (tm_sec, tm_min,
// tm_hour, tm_mday, tm_mon, tm_year, tm_wday, tm_yday, tm_isdst), each a
// 32-bit little-endian signed integer. Only the date fields count on reading.

#include "kestrix/calendar_date.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrix::detail {

inline constexpr std::string_view last_update_file_name = "update.dat";
inline constexpr std::size_t last_update_record_size = 36;

/// The 36 bytes recording date: time of day 0, tm_isdst -1.
std::string encode_last_update_record(calendar_date date);

/// The date recorded in bytes (later bytes are ignored). std::nullopt when
/// there are fewer than 36 bytes, or the fields do not name a real date
/// (day 1-31, month 0-11, year 1400-10000 after adding 1900, and no 31
/// February): a garbled record reads like a missing one, so the program
/// offers an update instead of failing at every start.
std::optional<calendar_date> decode_last_update_record(std::string_view bytes);

/// The last update date recorded in data_directory / "update.dat";
/// std::nullopt when the file is missing, unreadable, short or garbled.
std::optional<calendar_date> read_last_update_date(const std::filesystem::path& data_directory);

/// Records date in data_directory / "update.dat" through a temporary file
/// and a rename, so that a failure leaves the old record. A failure throws
/// error_t (source "ofstream" or "move_file", naming the file).
void write_last_update_date(const std::filesystem::path& data_directory, calendar_date date);

} // namespace kestrix::detail
