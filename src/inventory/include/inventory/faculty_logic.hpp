#pragma once
// Per-faculty rules carried by each inventory: the faculty's display name and
// how it shows section codes to the user. Implementations are stateless.

#include <string>
#include <string_view>

namespace kestrix::detail {

class faculty_logic {
public:
    virtual ~faculty_logic() = default;
    virtual std::string faculty_name() const = 0;
    /// The faculty's display form of a section code.
    virtual std::string section_display_code(const std::string& section_code) const = 0;
    /// True when the faculty shows section codes unchanged.
    virtual bool displays_section_codes() const = 0;
};

class artsci_faculty_logic final : public faculty_logic {
public:
    /// "Faculty of Arts and Science".
    std::string faculty_name() const override;
    /// The code unchanged.
    std::string section_display_code(const std::string& section_code) const override;
    bool displays_section_codes() const override { return true; }
};

class engineering_faculty_logic final : public faculty_logic {
public:
    /// "Faculty of Applied Science and Engineering".
    std::string faculty_name() const override;
    /// Meeting-type name and the two characters after the letter: L0101 shows
    /// as LEC01, T0203 as TUT02. Throws std::out_of_range for a letter other
    /// than L, T, P or a code shorter than three characters.
    std::string section_display_code(const std::string& section_code) const override;
    bool displays_section_codes() const override { return false; }

    /// The reverse: the letter of the name in the first three characters,
    /// characters four and five, '0', then '1' for week 1 (or no alternation)
    /// and '2' for week 2. LEC01 gives L0101 or L0102. Throws std::out_of_range
    /// for an unknown name or a text shorter than five characters.
    static std::string section_code(std::string_view display_code, bool first_week);
};

} // namespace kestrix::detail
