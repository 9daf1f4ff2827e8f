// "update1.dat" as downloaded: any bytes give entries with plain file names or
// the parser error for a short list, nothing else.
#include "kestrix/manual_update_file.hpp"
#include "vorel/core/error.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto entries = kestrix::detail::read_manual_update_list(bytes);
        // Every entry takes at least 30 bytes after the 4-byte count.
        if (entries.size() > size / 30)
            std::abort();
        for (const auto& entry : entries)
            if (!kestrix::detail::is_plain_file_name(entry.name))
                std::abort();
    } catch (const vorel::mediator::parser_error_t& e) {
        if (e.message() != "Unable to read update1.dat")
            std::abort();
    }
    return 0;
}
