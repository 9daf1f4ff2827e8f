// "update2.dat" as downloaded: 16 bytes or more always give a record whose
// times are the first two 8-byte little-endian values; fewer give the parser
// error. Converting a time of any value to a date must be defined.
#include "kestrix/update_file.hpp"
#include "vorel/core/error.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

std::int64_t little_endian(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return static_cast<std::int64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto record = kestrix::detail::read_update_file(bytes);
        if (size < 16 || record.last_change != little_endian(data) || record.last_check != little_endian(data + 8))
            std::abort();
        const auto change = record.last_change_date();
        const auto check = record.last_check_date();
        if (change < kestrix::detail::calendar_date::earliest || check > kestrix::detail::calendar_date::latest)
            std::abort();
        (void)change.text();
        (void)(check - change);
    } catch (const vorel::mediator::parser_error_t&) {
        if (size >= 16)
            std::abort();
    }
    return 0;
}
