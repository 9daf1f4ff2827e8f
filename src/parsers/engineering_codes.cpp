#include "engineering_codes.hpp"

#include "inventory/faculty_logic.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace kestrix::detail {

namespace {

/// The whole of text as a decimal integer with an optional sign; nothing when
/// text holds anything else or does not fit in 64 bits.
std::optional<std::int64_t> whole_integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Accumulate negatively so that the smallest value fits too.
    std::int64_t value = 0;
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace

int alternation_week(std::string_view note) {
    static constexpr std::string_view prefix = "Alternates starting ";
    if (!note.starts_with(prefix))
        return 0;
    note.remove_prefix(prefix.size());
    std::int64_t first_day = 0;
    if (note.starts_with("Sept "))
        first_day = 9;
    else if (note.starts_with("Jan "))
        first_day = 6;
    else
        return 0;
    note.remove_prefix(note.find(' ') + 1);
    const auto day = whole_integer(note);
    if (!day)
        return 0;
    // Days since the start of a week-2 block, reduced to one two-week cycle
    // (floor modulo). Each term is reduced first, so no day number overflows.
    const std::int64_t offset = ((*day % 14) - first_day % 14 + 28) % 14;
    return offset < 7 ? 2 : 1;
}

std::string engineering_section_code(std::string_view name, bool first_week) {
    const auto fail = [&](const std::string& reason) {
        throw vorel::mediator::parser_error_t("Invalid section name: " + vorel::mediator::quoted_input(name), reason,
                                              "engineering_section_code");
    };
    // Shorter names would give a code the inventory refuses anyway; saying
    // so here names the culprit.
    if (name.size() < 5)
        fail("A section name is three letters of meeting type and two digits");
    try {
        return engineering_faculty_logic::section_code(name, first_week);
    } catch (const std::out_of_range&) {
        fail("Unknown meeting type " + std::string(name.substr(0, 3)));
    }
    return {};
}

} // namespace kestrix::detail
