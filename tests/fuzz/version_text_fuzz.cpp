// Version texts as downloaded: a version that writes back to an equal one, or
// the "Invalid version string" error_t naming the text (quoted: control
// bytes escaped, length capped), never another exception.
#include "kestrix/version.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const kestrix::detail::version v(text);
        if (kestrix::detail::version(kestrix::detail::to_string(v)) != v)
            std::abort();
    } catch (const vorel::mediator::error_t& e) {
        if (typeid(e) != typeid(vorel::mediator::error_t) || e.message() != "Invalid version string: " + vorel::mediator::quoted_input(text) ||
            e.source() != "version")
            std::abort();
    }
    return 0;
}
