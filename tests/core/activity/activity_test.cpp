/*
 * Tests how an activity is built from a session header and the sections a section_reader yields,
 * the key get_activity_key forms for each activity_kind, and add_session's checks. Sections come
 * from test::section_list, where an empty entry ends a session, so the constructor and each
 * add_session consume exactly one session's sections. Failures are checked with EXPECT_ERROR_T
 * against the error type, message, detail and source function. Keys differ by kind: a normal
 * activity's key is its code, a split one's adds its session letter, and a seminar's adds the
 * letter and the section codes of its single meeting.
 */
#include "activity/activity.hpp"

#include "core/activity/section_list.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrix::detail {
namespace {

namespace vm = vorel::mediator;
using test::make_section;
using test::make_header;
using test::section_list;

// make_header gives a fall session the half length, which the activity reports. The nullptr passed
// as parent shows up as parent_inventory().
TEST(ActivityKey, NormalIsTheCode) {
    section_list sections{make_section("L0101", {"M10"})};
    const activity a(nullptr, make_header("CHM247H1", session_type::fall, "Chemistry"), sections,
                     activity_kind::normal);
    EXPECT_EQ(a.get_activity_key(), "CHM247H1");
    EXPECT_EQ(a.code(), "CHM247H1");
    EXPECT_EQ(a.title(), "Chemistry");
    EXPECT_EQ(a.kind(), activity_kind::normal);
    EXPECT_EQ(a.length(), activity_length::half);
    EXPECT_EQ(a.parent_inventory(), nullptr);
}

// The list holds two sessions: the constructor reads the first (M10) and add_session reads the
// second (M11). The key is code, underscore and session letter: spring gives "_S". Once a second
// session exists, the key cannot be formed and throws.
TEST(ActivityKey, SplitNeedsExactlyOneSession) {
    section_list sections;
    sections.add_session({make_section("L0101", {"M10"})}).add_session({make_section("L0101", {"M11"})});
    activity a(nullptr, make_header("CHM247H1", session_type::spring, "Chemistry"), sections,
               activity_kind::split);
    EXPECT_EQ(a.get_activity_key(), "CHM247H1_S");
    ASSERT_TRUE(a.add_session(make_header("CHM247H1", session_type::fall, "Chemistry"), sections));
    EXPECT_ERROR_T(a.get_activity_key(), vm::parser_error_t,
                   "A split course must have exactly one session (course was: CHM247H1)!", "unknown",
                   "get_activity_key");
}

// Both sections meet at M10, so they merge into one section coded "L0101/L0201" and the key
// carries both codes. Capturing stderr proves that no warning is printed in this case.
TEST(ActivityKey, SeminarUsesTheFirstSectionCodes) {
    section_list sections{make_section("L0101", {"M10"}), make_section("L0201", {"M10"})};
    const activity a(nullptr, make_header("CHM299H1", session_type::fall, "Seminar"), sections,
                     activity_kind::seminar);
    testing::internal::CaptureStderr();
    EXPECT_EQ(a.get_activity_key(), "CHM299H1_F_L0101/L0201");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Different times keep the two sections apart within one meeting. The key then uses only the first
// section, and with no warning sink installed the warning goes to stderr as "Warning: ...", then
// "Source: ..." on the next line.
TEST(ActivityKey, SeminarWithSeveralSectionsWarns) {
    section_list sections{make_section("L0101", {"M10"}), make_section("L0201", {"M11"})};
    const activity a(nullptr, make_header("CHM299H1", session_type::fall, "Seminar"), sections,
                     activity_kind::seminar);
    testing::internal::CaptureStderr();
    EXPECT_EQ(a.get_activity_key(), "CHM299H1_F_L0101");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: A seminar course must have exactly one meeting section (course was: "
              "CHM299H1)!\nSource: get_activity_key\n");
}

// While the scoped sink lives, warnings go to the lambda instead of stderr. Three get_activity_key
// calls and one try_get_activity_key call yield a single warning, so it is raised once per
// activity and not once per call.
TEST(ActivityKey, TheSeminarWarningComesOnceHoweverOftenTheKeyIsFormed) {
    section_list sections{make_section("L0101", {"M10"}), make_section("L0201", {"M11"})};
    const activity a(nullptr, make_header("CHM299H1", session_type::fall, "Seminar"), sections,
                     activity_kind::seminar);
    int warnings = 0;
    const vm::scoped_warning_sink sink([&](const vm::error_t&) { ++warnings; });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.get_activity_key(), "CHM299H1_F_L0101");
    EXPECT_EQ(try_get_activity_key(a), "CHM299H1_F_L0101");
    EXPECT_EQ(warnings, 1);
}

// A lecture and a tutorial form two meetings, which is an error for a seminar. An activity made
// with the four-argument constructor has no sessions at all and fails with the same message.
TEST(ActivityKey, SeminarNeedsOneMeetingPerSession) {
    section_list sections{make_section("L0101", {"M10"}), make_section("T0101", {"M11"})};
    const activity a(nullptr, make_header("CHM299H1", session_type::fall, "Seminar"), sections,
                     activity_kind::seminar);
    EXPECT_ERROR_T(a.get_activity_key(), vm::parser_error_t,
                   "A seminar course must have exactly one meeting (course was: CHM299H1)!",
                   "unknown", "get_activity_key");
    const activity empty("CHM299H1", "", activity_length::half, activity_kind::seminar);
    EXPECT_ERROR_T(empty.get_activity_key(), vm::parser_error_t,
                   "A seminar course must have exactly one meeting (course was: CHM299H1)!",
                   "unknown", "get_activity_key");
}

// A different title or a different code makes a session incompatible, even though the spring type
// itself would be acceptable. Rejected calls add nothing, leaving one session.
TEST(ActivityAddSession, RejectsOtherCodeOrTitle) {
    section_list sections;
    sections.add_session({make_section("L0101", {"M10"})});
    activity a(nullptr, make_header("CHM247H1", session_type::fall, "Chemistry"), sections,
               activity_kind::normal);
    EXPECT_ERROR_T(a.add_session(make_header("CHM247H1", session_type::spring, "Physics"), sections),
                   vm::parser_error_t, "Unable to add session to activity",
                   "Session is not compatible with activity", "add_session");
    EXPECT_ERROR_T(a.add_session(make_header("CHM248H1", session_type::spring, "Chemistry"), sections),
                   vm::parser_error_t, "Unable to add session to activity",
                   "Session is not compatible with activity", "add_session");
    EXPECT_EQ(a.sessions().size(), 1u);
}

// The list holds four sessions: M10, M11, M11 again, and M12. Adding a second spring session
// returns false and warns with session code CHM247H1S. The dropped call still consumed its M11
// entry and end marker, so the full-year call reads M12, and nothing remains afterwards.
TEST(ActivityAddSession, RepeatedSessionIsDroppedWithWarning) {
    section_list sections;
    sections.add_session({make_section("L0101", {"M10"})})
        .add_session({make_section("L0101", {"M11"})})
        .add_session({make_section("L0101", {"M11"})})
        .add_session({make_section("L0101", {"M12"})});
    const auto h = [](session_type t) { return make_header("CHM247H1", t, "Chemistry"); };
    activity a(nullptr, h(session_type::fall), sections, activity_kind::normal);
    EXPECT_TRUE(a.add_session(h(session_type::spring), sections));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(a.add_session(h(session_type::spring), sections));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Ignoring duplicate entry for session CHM247H1S\nSource: add_session\n");
    ASSERT_EQ(a.sessions().size(), 2u);
    // The dropped entry's sections were consumed: the next one reads its own.
    EXPECT_TRUE(a.add_session(h(session_type::full_year), sections));
    EXPECT_EQ(a.sessions()[2].meetings()[0].sections()[0].timeslots_text(), "M12");
    EXPECT_EQ(sections.remaining(), 0u);
}

} // namespace
} // namespace kestrix::detail
