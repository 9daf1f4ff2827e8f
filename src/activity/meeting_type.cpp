/*
 * Converts meeting types to and from their one-letter codes and three-letter names. Names are
 * found by the type's position in names, so the type values are taken as 0 for lecture, 1 for
 * tutorial and 2 for practical.
 */
#include "activity/meeting_type.hpp"

#include "vorel/core/must_find.hpp"

#include <array>
#include <map>
#include <stdexcept>

namespace kestrix::detail {

namespace {

const std::array<std::string, 3> names{"LEC", "TUT", "PRA"};

} // namespace

char meeting_letter(meeting_type type) {
    switch (type) {
    case meeting_type::lecture:
        return 'L';
    case meeting_type::tutorial:
        return 'T';
    case meeting_type::practical:
        return 'P';
    }
    // Reached only for a value outside the three enumerators.
    return '?';
}

meeting_type meeting_type_from_letter(char letter) {
    static const std::map<char, meeting_type> types{{'L', meeting_type::lecture},
                                                    {'T', meeting_type::tutorial},
                                                    {'P', meeting_type::practical}};
    // An unknown letter fails inside must_find with "Invalid meeting type".
    return vorel::mediator::must_find(types, letter, "Invalid meeting type");
}

const std::string& meeting_type_name(meeting_type type) {
    // at throws out_of_range for a value beyond the three names.
    return names.at(static_cast<std::size_t>(type));
}

meeting_type meeting_type_from_name(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<meeting_type>(i);
    // An unknown name ends here; matching is case-sensitive, so "lec" is refused.
    throw std::out_of_range("bimap<>: invalid key");
}

} // namespace kestrix::detail
