/*
 * Reads and writes the website's change record, which its error message calls update2.dat: two
 * little-endian 64-bit times, the last change first and the last check second, 16 bytes in all.
 */
#include "kestrix/update_file.hpp"

#include "byte_reader.hpp"
#include "vorel/core/error.hpp"

#include <array>
#include <istream>

namespace kestrix::detail {

namespace {
constexpr std::size_t record_size = 16;
}

void UpdateFile::read(std::istream& in) {
    std::array<char, record_size> bytes{};
    // A short stream gives a shorter view, which read_update_file rejects by throwing before the
    // assignment, so *this is left unchanged.
    in.read(bytes.data(), bytes.size());
    *this = read_update_file(std::string_view(bytes.data(), static_cast<std::size_t>(in.gcount())));
}

UpdateFile read_update_file(std::string_view contents) {
    byte_reader reader(contents);
    UpdateFile record;
    if (!reader.read_i64(record.last_change) || !reader.read_i64(record.last_check))
        throw vorel::mediator::parser_error_t("Unable to read update2.dat", "unknown", "UpdateFile");
    return record;
}

std::string encode_update_file(const UpdateFile& record) {
    std::string bytes;
    bytes.reserve(record_size);
    append_i64_le(bytes, record.last_change);
    append_i64_le(bytes, record.last_check);
    return bytes;
}

} // namespace kestrix::detail
