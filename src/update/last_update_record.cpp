/*
 * Stores the date of the last data update as a binary record laid out like a C struct tm: nine
 * little-endian 32-bit integers, with the time-of-day fields zero and isdst set to -1. Writing
 * encodes a date and replaces the file atomically. Reading takes last_update_record_size bytes
 * from the file and rebuilds the date from day, month and year alone. Weekday and day of year are
 * written out but ignored on input.
 */
#include "kestrix/last_update_record.hpp"

#include "byte_reader.hpp"
#include "vorel/core/atomic_file.hpp"

#include <array>
#include <fstream>
#include <ostream>

namespace kestrix::detail {

std::string encode_last_update_record(calendar_date date) {
    std::string bytes;
    bytes.reserve(last_update_record_size);
    append_i32_le(bytes, 0); // tm_sec
    append_i32_le(bytes, 0); // tm_min
    append_i32_le(bytes, 0); // tm_hour
    append_i32_le(bytes, static_cast<std::int32_t>(date.day()));
    // The month is zero-based and the year is an offset from 1900, as in struct tm: month 12 is
    // stored as 11, and year 1900 + n is stored as n.
    append_i32_le(bytes, static_cast<std::int32_t>(date.month()) - 1);
    append_i32_le(bytes, date.year() - 1900);
    append_i32_le(bytes, static_cast<std::int32_t>(date.weekday()));
    append_i32_le(bytes, static_cast<std::int32_t>(date.day_of_year()));
    append_i32_le(bytes, -1); // tm_isdst: unknown
    return bytes;
}

std::optional<calendar_date> decode_last_update_record(std::string_view bytes) {
    // The size check comes before the nine reads. Weekday, day of year and isdst are read but
    // never used.
    if (bytes.size() < last_update_record_size)
        return std::nullopt;
    byte_reader reader(bytes);
    std::array<std::int32_t, 9> fields{};
    for (auto& field : fields)
        reader.read_i32(field);
    const std::int32_t mday = fields[3];
    const std::int32_t mon = fields[4];
    const std::int32_t year = fields[5];
    // Widening to 64 bits keeps the +1900 and +1 from overflowing for any stored value. from_ymd
    // decides whether the three numbers form a real date.
    return calendar_date::from_ymd(std::int64_t{year} + 1900, std::int64_t{mon} + 1, mday);
}

std::optional<calendar_date> read_last_update_date(const std::filesystem::path& data_directory) {
    std::ifstream in(data_directory / last_update_file_name, std::ios::binary);
    std::array<char, last_update_record_size> bytes{};
    // A missing or too short file makes the read fail, which gives nothing rather than an error.
    if (!in.read(bytes.data(), bytes.size()))
        return std::nullopt;
    return decode_last_update_record(std::string_view(bytes.data(), bytes.size()));
}

void write_last_update_date(const std::filesystem::path& data_directory, calendar_date date) {
    const std::string bytes = encode_last_update_record(date);
    vorel::mediator::write_file_atomically(
        data_directory / last_update_file_name,
        [&bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); },
        std::ios_base::binary);
}

} // namespace kestrix::detail
