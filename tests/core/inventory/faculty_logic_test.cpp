/*
 * Checks the two faculty_logic rule sets through base-class references: Arts and Science shows
 * section codes unchanged, while engineering maps them to display codes and back through a bimap,
 * throwing std::out_of_range on an unknown type letter or a string too short to hold the code.
 */
#include "inventory/faculty_logic.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrix::detail {
namespace {

TEST(FacultyLogic, ArtsAndScienceShowsCodesUnchanged) {
    const artsci_faculty_logic rules;
    const faculty_logic& base = rules;
    EXPECT_EQ(base.faculty_name(), "Faculty of Arts and Science");
    EXPECT_EQ(base.section_display_code("L0101"), "L0101");
    EXPECT_TRUE(base.displays_section_codes());
}

TEST(FacultyLogic, EngineeringDisplayCodes) {
    const engineering_faculty_logic rules;
    const faculty_logic& base = rules;
    EXPECT_EQ(base.faculty_name(), "Faculty of Applied Science and Engineering");
    // The section letter becomes a three-letter type and the first two digits are kept, so L0101
    // gives LEC01 and P1102 gives PRA11.
    EXPECT_EQ(base.section_display_code("L0101"), "LEC01");
    EXPECT_EQ(base.section_display_code("T0203"), "TUT02");
    EXPECT_EQ(base.section_display_code("P1102"), "PRA11");
    EXPECT_FALSE(base.displays_section_codes());
    try {
        base.section_display_code("X0101");
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "bimap<>: invalid key");
    }
}

TEST(FacultyLogic, EngineeringDisplayCodeBackToSectionCode) {
    // The flag picks the last two digits: true gives 01, false gives 02; characters after the two
    // digits are ignored, so PRA03x gives P0302.
    EXPECT_EQ(engineering_faculty_logic::section_code("LEC01", true), "L0101");
    EXPECT_EQ(engineering_faculty_logic::section_code("LEC01", false), "L0102");
    EXPECT_EQ(engineering_faculty_logic::section_code("TUT12", true), "T1201");
    EXPECT_EQ(engineering_faculty_logic::section_code("PRA03x", false), "P0302");
    try {
        engineering_faculty_logic::section_code("SEM01", true);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "bimap<>: invalid key");
    }
    EXPECT_THROW(engineering_faculty_logic::section_code("LEC0", true), std::out_of_range);
    EXPECT_THROW(engineering_faculty_logic::section_code("LE", true), std::out_of_range);
}

} // namespace
} // namespace kestrix::detail
