// "update.dat" as found on disk: any bytes give no date or a real date that
// is written back to the same date, never a failure.
#include "kestrix/last_update_record.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto date = kestrix::detail::decode_last_update_record(bytes);
    if (date && kestrix::detail::decode_last_update_record(kestrix::detail::encode_last_update_record(*date)) != date)
        std::abort();
    if (date)
        (void)date->text();
    return 0;
}
