/*
 * Tests activity_load, which sorts added courses into full-year ones, fixed sessions and half
 * courses offered in both terms, and tracks a fall target. make_configurations enumerates which
 * unpinned half courses go to the fall. When the count is odd it briefly adds a placeholder
 * activity, and it restores the load afterwards. specify_session pins a both-term course to one
 * term, and unspecify_sessions releases the pins. Each result is checked through a sorted
 * code:letter summary.
 */
#include "generation/activity_load.hpp"

#include "activity/activity.hpp"
#include "activity/session.hpp"
#include "generation/combinations.hpp"

#include "course_builder.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
using test::course_set;
using test::session_spec_list;

// A half course with one one-section lecture in each of the given terms.
const activity* half_course(course_set& courses, const std::string& code, std::vector<session_type> terms) {
    // Every session gets the same single lecture, so the courses differ only in code and terms.
    std::vector<session_spec_list> sessions;
    for (const auto term : terms)
        sessions.push_back({term, {{"L0101", {"M10"}}}});
    return courses.add(code, sessions);
}

const activity* full_course(course_set& courses, const std::string& code) {
    return courses.add(code, {{session_type::full_year, {{"L0101", {"T10"}}}}});
}

// "CODE:letter" per session, sorted by code.
std::string summary(const activity_configuration& configuration) {
    std::vector<std::string> parts;
    for (const auto& choice : configuration.describe().sessions)
        parts.push_back(choice.first + ":" + session_letter(choice.second));
    std::sort(parts.begin(), parts.end());
    std::string joined;
    for (const auto& part : parts)
        joined += (joined.empty() ? "" : " ") + part;
    return joined;
}

std::vector<std::string> summaries(const std::vector<activity_configuration>& configurations) {
    std::vector<std::string> out;
    for (const auto& c : configurations) {
        // Every configuration returned must already be locked.
        EXPECT_TRUE(c.locked());
        out.push_back(summary(c));
    }
    return out;
}

std::vector<std::string> codes(const std::vector<const activity*>& activities) {
    std::vector<std::string> out;
    for (const auto* a : activities)
        out.push_back(a->code());
    return out;
}

constexpr auto F = session_type::fall;
constexpr auto S = session_type::spring;
constexpr auto Y = session_type::full_year;

TEST(ActivityLoad, ThreeCoursesInBothTermsGiveSixConfigurationsInRowOrder) {
    course_set courses;
    activity_load load;
    for (const auto* code : {"AAA111H1", "BBB111H1", "CCC111H1"})
        load.add_activity(half_course(courses, code, {F, S}));
    EXPECT_EQ(load.fall_target(), 1u);

    // Pre-sized to 4 to show that the call replaces the contents; the 6 results are not appended
    // after 4 empty ones.
    std::vector<activity_configuration> out(4); // replaced, not appended to
    load.make_configurations(out);
    // Three courses plus the placeholder, choosing two for the fall, give C(4, 2) = 6 rows. The
    // placeholder's term is not shown, so some rows have two fall courses and some have one.
    EXPECT_EQ(summaries(out), (std::vector<std::string>{
                                  "AAA111H1:F BBB111H1:F CCC111H1:S",
                                  "AAA111H1:F BBB111H1:S CCC111H1:F",
                                  "AAA111H1:F BBB111H1:S CCC111H1:S",
                                  "AAA111H1:S BBB111H1:F CCC111H1:F",
                                  "AAA111H1:S BBB111H1:F CCC111H1:S",
                                  "AAA111H1:S BBB111H1:S CCC111H1:F",
                              }));
    // The placeholder is gone again and the fall target restored.
    EXPECT_EQ(codes(load.unspecified_activities()), (std::vector<std::string>{"AAA111H1", "BBB111H1", "CCC111H1"}));
    EXPECT_EQ(load.fall_target(), 1u);
    // The placeholder's code AAA000H1 is fixed, and is_placeholder recognises it.
    EXPECT_TRUE(is_placeholder(placeholder_activity()));
    EXPECT_EQ(placeholder_activity()->code(), "AAA000H1");
}

// Full courses are added before the half courses, which follow in their listed order; fall_target
// is what the load must report before and after enumeration.
struct enumeration_case {
    std::string name;
    std::vector<std::vector<session_type>> half_courses; // sessions of each half course, in selection order
    unsigned full_courses;
    unsigned fall_target;
    std::vector<std::string> configurations;
};

void PrintTo(const enumeration_case& c, std::ostream* out) { *out << c.name; }

class Enumeration : public testing::TestWithParam<enumeration_case> {};

TEST_P(Enumeration, Configurations) {
    const auto& c = GetParam();
    course_set courses;
    activity_load load;
    for (unsigned i = 0; i < c.full_courses; ++i)
        load.add_activity(full_course(courses, "FUL" + std::to_string(100 + i) + "Y1"));
    for (std::size_t i = 0; i < c.half_courses.size(); ++i)
        load.add_activity(half_course(courses, "HLF" + std::to_string(100 + i) + "H1", c.half_courses[i]));
    EXPECT_EQ(load.fall_target(), c.fall_target);
    std::vector<activity_configuration> out;
    load.make_configurations(out);
    EXPECT_EQ(summaries(out), c.configurations);
    EXPECT_EQ(load.fall_target(), c.fall_target);
    // No placeholder may remain among the unspecified activities once enumeration ends.
    EXPECT_TRUE(std::none_of(load.unspecified_activities().begin(), load.unspecified_activities().end(),
                             is_placeholder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Enumeration,
    testing::Values(
        enumeration_case{"none_offered_in_both_terms", {{F}, {S}}, 1, 2, {"FUL100Y1:Y HLF100H1:F HLF101H1:S"}},
        enumeration_case{"one_unhinted_gives_fall_then_spring",
                         {{F}, {F}, {F, S}},
                         0,
                         1,
                         {"HLF100H1:F HLF101H1:F HLF102H1:F", "HLF100H1:F HLF101H1:F HLF102H1:S"}},
        enumeration_case{"two_unhinted", {{F, S}, {S, F}}, 0, 1, {"HLF100H1:F HLF101H1:S", "HLF100H1:S HLF101H1:F"}},
        enumeration_case{"five_spring_and_two_unhinted_all_to_fall",
                         {{S}, {S}, {S}, {S}, {S}, {F, S}, {F, S}},
                         0,
                         3,
                         {"HLF100H1:S HLF101H1:S HLF102H1:S HLF103H1:S HLF104H1:S HLF105H1:F HLF106H1:F"}},
        enumeration_case{"five_fall_and_two_unhinted_all_to_spring",
                         {{F}, {F}, {F}, {F}, {F}, {F, S}, {F, S}},
                         0,
                         3,
                         {"HLF100H1:F HLF101H1:F HLF102H1:F HLF103H1:F HLF104H1:F HLF105H1:S HLF106H1:S"}},
        // A half course listed with a fall and a full-year session is not
        // offered in both terms: it keeps its first session.
        enumeration_case{"fall_and_full_year_is_not_both_terms",
                         {{F, Y}, {F, S}, {F, S}},
                         0,
                         1,
                         {"HLF100H1:F HLF101H1:F HLF102H1:S", "HLF100H1:F HLF101H1:S HLF102H1:F",
                          "HLF100H1:F HLF101H1:S HLF102H1:S"}}),
    [](const auto& info) { return info.param.name; });

// Only courses offered in both the fall and the spring can be pinned. DDD has spring only and EEE
// has fall and full year, so both are refused and keep fixed sessions: EEE keeps its first, the
// fall one.
TEST(ActivityLoad, HintsAndTheirWithdrawal) {
    course_set courses;
    activity_load load;
    const auto* a = half_course(courses, "AAA111H1", {F, S});
    const auto* b = half_course(courses, "BBB111H1", {F, S});
    const auto* c = half_course(courses, "CCC111H1", {F, S});
    const auto* d = half_course(courses, "DDD111H1", {S});
    const auto* e = half_course(courses, "EEE111H1", {F, Y});
    for (const auto* x : {a, b, c, d, e})
        load.add_activity(x);
    EXPECT_EQ(codes(load.selected_activities()),
              (std::vector<std::string>{"AAA111H1", "BBB111H1", "CCC111H1", "DDD111H1", "EEE111H1"}));

    EXPECT_ERROR_T(load.specify_session("DDD111H1", F), vm::error_t,
                   "The course DDD111H1 is not selected or not offered in both sessions!", "unknown", "must_find_if");
    EXPECT_ERROR_T(load.specify_session("EEE111H1", F), vm::error_t,
                   "The course EEE111H1 is not selected or not offered in both sessions!", "unknown", "must_find_if");

    load.specify_session("AAA111H1", F);
    load.specify_session("BBB111H1", S);
    // Pinned courses leave the unspecified list, and only CCC is left to vary.
    EXPECT_EQ(codes(load.unspecified_activities()), (std::vector<std::string>{"CCC111H1"}));
    std::vector<activity_configuration> out;
    load.make_configurations(out);
    // One unhinted course left: fall, then spring.
    EXPECT_EQ(summaries(out),
              (std::vector<std::string>{"AAA111H1:F BBB111H1:S CCC111H1:F DDD111H1:S EEE111H1:F",
                                        "AAA111H1:F BBB111H1:S CCC111H1:S DDD111H1:S EEE111H1:F"}));

    load.unspecify_sessions();
    // Released pins are appended after the courses that were never pinned, hence the order C, A,
    // B. Fixed sessions stay, with E in the fall.
    EXPECT_EQ(codes(load.unspecified_activities()), (std::vector<std::string>{"CCC111H1", "AAA111H1", "BBB111H1"}));
    ASSERT_EQ(load.fixed_sessions().size(), 2u);
    EXPECT_EQ(load.fixed_sessions()[0].first, d);
    EXPECT_EQ(load.fixed_sessions()[1], std::make_pair(e, F));

    // clear() empties every list and resets the fall target to 0.
    load.clear();
    EXPECT_TRUE(load.selected_activities().empty() && load.unspecified_activities().empty() &&
                load.fixed_sessions().empty() && load.full_year_activities().empty());
    EXPECT_EQ(load.fall_target(), 0u);
}

// Sixteen items choosing 8 for the fall give C(16, 8) = 12870 arrangements, over the 10000 limit.
// The refused call leaves the load as it was, with all 15 unspecified and the same fall target.
TEST(ActivityLoad, RefusesMoreThanTenThousandConfigurations) {
    course_set courses;
    activity_load load;
    for (int i = 0; i < 15; ++i)
        load.add_activity(half_course(courses, "HLF" + std::to_string(100 + i) + "H1", {F, S}));
    const auto target = load.fall_target();
    std::vector<activity_configuration> out;
    // 15 courses and the placeholder, 8 of them in the fall: C(16, 8) = 12870.
    EXPECT_ERROR_T(load.make_configurations(out), vm::error_t,
                   "There are too many ways to arrange your half-courses between the terms (12870 configurations)",
                   "Choose the term of some of the courses offered in both terms, so that there are at most 10000 "
                   "configurations",
                   "make_configurations");
    EXPECT_EQ(load.unspecified_activities().size(), 15u);
    EXPECT_EQ(load.fall_target(), target);

    // Pinning one course leaves 14 plus the placeholder with 7 to the fall: C(15, 7) = 6435,
    // within the limit.
    load.specify_session("HLF100H1", F);
    load.make_configurations(out);
    // 14 left and the placeholder, 7 of them to the fall.
    EXPECT_EQ(out.size(), combination_count(15, 7));
}

} // namespace
} // namespace kestrix::detail
