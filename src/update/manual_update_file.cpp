/*
 * Reads and writes the website's list of extra files, which its error message calls update1.dat.
 * The list is a 32-bit count, then for each entry a NUL-terminated name, minimum and maximum
 * versions as three 32-bit integers each, a binary flag byte and a 32-bit timestamp. Reading
 * throws a parser error when the count or any fixed field is cut short, but quietly drops entries
 * whose names are not plain. Writing refuses such names instead, so a list it writes reads back
 * whole.
 */
#include "kestrix/manual_update_file.hpp"

#include "byte_reader.hpp"
#include "vorel/core/error.hpp"

namespace kestrix::detail {

namespace {

bool read_version(byte_reader& reader, version& v) {
    return reader.read_i32(v.major) && reader.read_i32(v.minor) && reader.read_i32(v.patch);
}

void append_version(std::string& out, const version& v) {
    append_i32_le(out, v.major);
    append_i32_le(out, v.minor);
    append_i32_le(out, v.patch);
}

[[noreturn]] void short_list() {
    throw vorel::mediator::parser_error_t("Unable to read update1.dat", "unknown", "manual_update_file");
}

} // namespace

// A plain name is non-empty, at most max_manual_update_name_length long, not ".", and holds no
// slash, no ".." and no NUL. Joined to a directory, such a name stays inside it.
bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name.size() <= max_manual_update_name_length && name != "." &&
           name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::vector<manual_update_file> read_manual_update_list(std::string_view bytes) {
    byte_reader reader(bytes);
    std::uint32_t count = 0;
    if (!reader.read_u32(count))
        short_list();
    std::vector<manual_update_file> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Running out of data inside the name is not itself the error: the
        // fields after it are, since each must be read in full.
        const std::string_view name = reader.read_until_nul();
        manual_update_file entry;
        std::uint8_t binary = 0;
        if (!read_version(reader, entry.minimum) || !read_version(reader, entry.maximum) ||
            !reader.read_u8(binary) || !reader.read_i32(entry.timestamp))
            short_list();
        // Every field of the entry is read before the name is checked, so a dropped entry still
        // leaves the reader at the start of the next one.
        if (!is_plain_file_name(name))
            continue;
        entry.name = std::string(name);
        entry.binary = binary != 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string encode_manual_update_list(const std::vector<manual_update_file>& entries) {
    std::string bytes;
    // The count is cast through uint32_t and written as the same 32 bits, so read_u32 reads it
    // back unchanged.
    append_i32_le(bytes, static_cast<std::int32_t>(static_cast<std::uint32_t>(entries.size())));
    for (const auto& entry : entries) {
        if (!is_plain_file_name(entry.name))
            throw vorel::mediator::error_t("Not a plain file name: " + entry.name, "unknown", "manual_update_file");
        bytes += entry.name;
        bytes.push_back('\0');
        append_version(bytes, entry.minimum);
        append_version(bytes, entry.maximum);
        bytes.push_back(entry.binary ? '\1' : '\0');
        append_i32_le(bytes, entry.timestamp);
    }
    return bytes;
}

} // namespace kestrix::detail
