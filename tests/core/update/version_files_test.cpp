/*
 * Tests advise, which compares a program version with the published minimum and latest versions,
 * and version_file_text. The table shows that a program below the minimum is unsupported even if
 * it is also below the latest, that it gets newer when only below the latest, and current
 * otherwise. The unbounded version -1.-1.-1 as minimum makes every program unsupported, and as
 * latest makes every program see a newer version. Version files hold the dotted text with no line
 * break and read back to the same version.
 */
#include "kestrix/version_files.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using kestrix::detail::published_versions;
using kestrix::detail::unbounded_version;
using kestrix::detail::version;
using kestrix::detail::version_advice;

struct advice_case {
    const char* name;
    version minimum;
    version latest;
    version_advice expected;
};

// Makes a failing case print its name instead of a byte dump.
void PrintTo(const advice_case& c, std::ostream* out) { *out << c.name; }

class VersionAdvice : public testing::TestWithParam<advice_case> {};

TEST_P(VersionAdvice, ForProgram0_9_65) {
    const auto& c = GetParam();
    EXPECT_EQ(kestrix::detail::advise({0, 9, 65}, published_versions{c.minimum, c.latest}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionAdvice,
    testing::Values(advice_case{"equal_to_both", {0, 9, 65}, {0, 9, 65}, version_advice::current},
                    advice_case{"newer_exists", {0, 9, 0}, {0, 9, 66}, version_advice::newer},
                    advice_case{"below_minimum", {0, 9, 66}, {0, 9, 66}, version_advice::unsupported},
                    advice_case{"below_both_only_unsupported", {1, 0, 0}, {2, 0, 0}, version_advice::unsupported},
                    advice_case{"unbounded_minimum", unbounded_version, {0, 9, 65}, version_advice::unsupported},
                    advice_case{"unbounded_latest", {0, 0, 0}, unbounded_version, version_advice::newer},
                    advice_case{"older_latest", {0, 0, 0}, {0, 9, 1}, version_advice::current}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionFileText, IsTheTextFormWithoutALineBreak) {
    EXPECT_EQ(kestrix::detail::version_file_text({0, 9, 65}), "0.9.65");
    // The unbounded version is written part by part as -1.
    EXPECT_EQ(kestrix::detail::version_file_text(unbounded_version), "-1.-1.-1");
    EXPECT_EQ(version(kestrix::detail::version_file_text({12, 0, 7})), version(12, 0, 7));
}

} // namespace
