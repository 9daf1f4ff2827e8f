#include "kestrix/version.hpp"

#include "activity/text.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <charconv>
#include <ostream>

namespace kestrix::detail {

const version current_version{KESTRIX_VERSION_MAJOR, KESTRIX_VERSION_MINOR, KESTRIX_VERSION_PATCH};

namespace {

// A whole decimal number with an optional sign and at least one digit,
// fitting in 32 bits.
bool read_part(std::string_view part, std::int32_t& value) {
    if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
        const bool negative = part.front() == '-';
        part.remove_prefix(1);
        if (part.empty() || part.front() < '0' || part.front() > '9')
            return false;
        if (negative) {
            // Read with the sign so that -2147483648 fits.
            std::int64_t magnitude = 0;
            const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), magnitude);
            if (error != std::errc() || end != part.data() + part.size() || magnitude > 2147483648LL)
                return false;
            value = static_cast<std::int32_t>(-magnitude);
            return true;
        }
    }
    if (part.empty() || part.front() < '0' || part.front() > '9')
        return false;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return error == std::errc() && end == part.data() + part.size();
}

} // namespace

version::version(std::string_view text) {
    // A version file saved with a final line feed is normal.
    const std::string_view trimmed = trim(text);
    const auto first_dot = trimmed.find('.');
    const auto last_dot = trimmed.rfind('.');
    const bool two_dots = first_dot != std::string_view::npos && first_dot != last_dot &&
                          trimmed.find('.', first_dot + 1) == last_dot;
    if (!two_dots || !read_part(trimmed.substr(0, first_dot), major) ||
        !read_part(trimmed.substr(first_dot + 1, last_dot - first_dot - 1), minor) ||
        !read_part(trimmed.substr(last_dot + 1), patch))
        throw vorel::mediator::error_t("Invalid version string: " + vorel::mediator::quoted_input(text), "unknown", "version");
}

// Decimal whatever the stream's flags say (a stream left in hex mode must
// not turn 0.9.65 into 0.9.41).
std::ostream& operator<<(std::ostream& out, const version& v) { return out << to_string(v); }

std::string to_string(const version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

} // namespace kestrix::detail
