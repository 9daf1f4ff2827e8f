/*
 * Gives each faculty's name and its mapping between section codes and display codes. Arts and
 * Science shows section codes unchanged. Engineering replaces the leading letter with the meeting
 * type's name and can rebuild a section code from a display code.
 */
#include "inventory/faculty_logic.hpp"

#include "activity/meeting_type.hpp"

#include <stdexcept>

namespace kestrix::detail {

std::string artsci_faculty_logic::faculty_name() const { return "Faculty of Arts and Science"; }

std::string artsci_faculty_logic::section_display_code(const std::string& section_code) const {
    return section_code;
}

std::string engineering_faculty_logic::faculty_name() const {
    return "Faculty of Applied Science and Engineering";
}

// The first letter L, T or P selects the meeting type, and the next two characters follow its
// name. Any other letter, or an empty code, throws out_of_range, and at() throws when the code is
// shorter than three characters.
std::string engineering_faculty_logic::section_display_code(const std::string& section_code) const {
    if (section_code.empty())
        throw std::out_of_range("bimap<>: invalid key");
    const char letter = section_code.front();
    const meeting_type type = letter == 'L'   ? meeting_type::lecture
                              : letter == 'T' ? meeting_type::tutorial
                              : letter == 'P' ? meeting_type::practical
                                              : throw std::out_of_range("bimap<>: invalid key");
    std::string display = meeting_type_name(type);
    display += section_code.at(1);
    display += section_code.at(2);
    return display;
}

// Inverse mapping: the first three characters name the type and characters 3 and 4 are kept. '0'
// and then '1' or '2' for the week are appended, so a display code shorter than five characters
// throws.
std::string engineering_faculty_logic::section_code(std::string_view display_code, bool first_week) {
    const meeting_type type = meeting_type_from_name(display_code.substr(0, 3));
    std::string code(1, meeting_letter(type));
    code += display_code.at(3);
    code += display_code.at(4);
    code += '0';
    code += first_week ? '1' : '2';
    return code;
}

} // namespace kestrix::detail
