/*
 * Makes KESTRIX_VERSION_TEXT, set at build time, a string created once on first use.
 */
#include "kestrix/program_info.hpp"

namespace kestrix::detail {

const std::string& program_version_text() {
    static const std::string text = KESTRIX_VERSION_TEXT;
    return text;
}

} // namespace kestrix::detail
