/*
 * Tests activity_configuration: sessions are added one by one, and lock() then orders them and
 * builds the packed layout of their meetings. The tests cover what lock() refuses and the session
 * lookup, and they show how make_activity_configuration builds an already locked configuration
 * from explicit code and term choices. Activities come from course_set, and each section gets its
 * own code. EXPECT_ERROR_T checks the error type, message, detail and reporting function.
 */
#include "generation/activity_configuration.hpp"

#include "activity/activity.hpp"
#include "activity/session.hpp"

#include "course_builder.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
using test::course_set;
using test::section_spec;

constexpr auto F = session_type::fall;
constexpr auto S = session_type::spring;
constexpr auto Y = session_type::full_year;

// Thin wrapper over distinct_sections. The only call that passes alternate as true builds the
// course that makes has_alternating_weeks true below.
std::vector<section_spec> sections(char letter, unsigned count, bool alternate = false) {
    return test::distinct_sections(letter, count, alternate);
}

// Session weights here are products of section counts: TWO 2, SIX 2×3 = 6, TWL 3×4 = 12, which
// matches the expected ascending order. values() holds each meeting's section count in that order
// (2, 2, 3, 3, 4), and ranges() holds bit spans wide enough to index them: 2 sections take 1 bit,
// while 3 or 4 take 2. That totals 8 bits, hence one byte.
TEST(ActivityConfiguration, LockOrdersSessionsByWeightAndLaysOutTheirMeetings) {
    course_set courses;
    const auto* twelve = courses.add("TWL100H1", {{F, [] {
                                                       auto s = sections('L', 3);
                                                       auto t = sections('T', 4);
                                                       s.insert(s.end(), t.begin(), t.end());
                                                       return s;
                                                   }()}});
    const auto* two = courses.add("TWO100H1", {{S, sections('P', 2)}});
    const auto* six = courses.add("SIX100Y1", {{Y, [] {
                                                    auto s = sections('L', 2);
                                                    auto t = sections('T', 3, true);
                                                    s.insert(s.end(), t.begin(), t.end());
                                                    return s;
                                                }()}});
    activity_configuration configuration;
    for (const auto* a : {twelve, two, six})
        configuration.add_session(&a->sessions()[0]);
    EXPECT_TRUE(configuration.has_alternating_weeks());
    EXPECT_FALSE(configuration.locked());
    configuration.lock();
    ASSERT_TRUE(configuration.locked());
    const auto description = configuration.describe();
    EXPECT_EQ(description.sessions,
              (std::vector<session_choice>{{"TWO100H1", S}, {"SIX100Y1", Y}, {"TWL100H1", F}}));
    EXPECT_TRUE(description.has_alternating_weeks);
    // to_string joins the code and the term letter.
    EXPECT_EQ(to_string(description.sessions[1]), "SIX100Y1Y");
    EXPECT_EQ(configuration.sequence().values(), (std::vector<std::uint8_t>{2, 2, 3, 3, 4}));
    EXPECT_EQ(configuration.sequence().ranges(),
              (std::vector<sequence_configuration::range_type>{{0, 1}, {1, 2}, {2, 4}, {4, 6}, {6, 8}}));
    EXPECT_EQ(configuration.sequence().bytes(), 1);

    // A second lock() changes nothing, but any add_session after locking throws.
    configuration.lock(); // again: same result
    EXPECT_EQ(configuration.describe(), description);
    EXPECT_ERROR_T(configuration.add_session(&two->sessions()[0]), vm::error_t,
                   "Unable to add session to activity configuration", "Configuration is locked", "add_session");
}

// Each limit is 255: sections per meeting, bits in a packed timetable and meetings per
// configuration. The error names the course whose session crossed the limit. A refused lock()
// leaves the configuration unlocked.
TEST(ActivityConfiguration, RefusesWhatThePackedLayoutCannotHold) {
    course_set courses;
    const auto* huge = courses.add("BIG100H1", {{F, sections('T', 256)}});
    ASSERT_EQ(huge->sessions()[0].meetings()[0].sections().size(), 256u);
    activity_configuration too_many_sections;
    too_many_sections.add_session(&huge->sessions()[0]);
    EXPECT_ERROR_T(too_many_sections.lock(), vm::error_t, "Activity configuration is too large at course BIG100H1",
                   "A meeting may have at most 255 sections", "lock");
    EXPECT_FALSE(too_many_sections.locked());

    // 32 meetings of 129 sections need 32 * 8 = 256 bits.
    const auto* wide = courses.add("WID100H1", {{F, sections('L', 129)}});
    ASSERT_EQ(wide->sessions()[0].meetings()[0].sections().size(), 129u);
    activity_configuration too_many_bits;
    for (int i = 0; i < 32; ++i)
        too_many_bits.add_session(&wide->sessions()[0]);
    EXPECT_ERROR_T(too_many_bits.lock(), vm::error_t, "Activity configuration is too large at course WID100H1",
                   "A packed timetable may have at most 255 bits", "lock");

    const auto* single = courses.add("ONE100H1", {{F, sections('L', 1)}});
    activity_configuration too_many_positions;
    for (int i = 0; i < 256; ++i)
        too_many_positions.add_session(&single->sessions()[0]);
    EXPECT_ERROR_T(too_many_positions.lock(), vm::error_t, "Activity configuration is too large at course ONE100H1",
                   "A configuration may have at most 255 meetings", "lock");

    // Exactly 255 meetings are accepted, and the sequence then reports 32 bytes.
    activity_configuration largest;
    for (int i = 0; i < 255; ++i)
        largest.add_session(&single->sessions()[0]);
    largest.lock();
    EXPECT_EQ(largest.sequence().bytes(), 32);
}

// session_of_type returns a pointer into the activity's own sessions, and it raises a parser error
// for a term the course does not offer.
TEST(ActivityConfiguration, SessionLookupAndExplicitConfigurations) {
    course_set courses;
    const auto* a = courses.add("CHM247H1", {{F, sections('L', 1)}, {S, sections('L', 2)}});
    const auto* b = courses.add("MAT137Y1", {{Y, sections('L', 1)}});
    EXPECT_EQ(session_of_type(a, S), &a->sessions()[1]);
    EXPECT_ERROR_T(session_of_type(b, F), vm::parser_error_t, "There is no session 'F' in course 'MAT137Y1'",
                   "unknown", "unknown");

    const std::vector<const activity*> selected{a, b};
    // The result comes back locked, with no separate lock() call.
    const auto made = make_activity_configuration({{"MAT137Y1", Y}, {"CHM247H1", S}}, selected);
    EXPECT_TRUE(made.locked());
    EXPECT_EQ(made.describe().sessions, (std::vector<session_choice>{{"MAT137Y1", Y}, {"CHM247H1", S}}));

    // make_activity_configuration fails in three ways: a code that is not among the selected
    // activities, a selected activity left without a choice, and a term the course does not have.
    EXPECT_ERROR_T(make_activity_configuration({{"PHY131H1", F}}, selected), vm::error_t,
                   "Invalid activity configuration for course load: there is no course with activity code PHY131H1 "
                   "in the course load",
                   "unknown", "must_find_if");
    EXPECT_ERROR_T(make_activity_configuration({{"CHM247H1", F}}, selected), vm::error_t,
                   "Invalid activity configuration for course load: no session is specified for MAT137Y1", "unknown",
                   "make_activity_configuration");
    EXPECT_ERROR_T(make_activity_configuration({{"MAT137Y1", S}, {"CHM247H1", F}}, selected), vm::parser_error_t,
                   "There is no session 'S' in course 'MAT137Y1'", "unknown", "unknown");
}

} // namespace
} // namespace kestrix::detail
