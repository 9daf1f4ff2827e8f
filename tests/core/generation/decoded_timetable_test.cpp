/*
 * Checks term labels: 0 reads Fall Term, 1 Spring Term, and an optional week number follows after
 * a comma.
 */
#include "kestrix/decoded_timetable.hpp"

#include <gtest/gtest.h>

namespace kestrix::detail {
namespace {

TEST(TermLabel, TermAndOptionalWeek) {
    EXPECT_EQ(term_label(0), "Fall Term");
    EXPECT_EQ(term_label(1), "Spring Term");
    EXPECT_EQ(term_label(1, 2), "Spring Term, Week 2");
    EXPECT_EQ(term_label(0, 1), "Fall Term, Week 1");
}

} // namespace
} // namespace kestrix::detail
