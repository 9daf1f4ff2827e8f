// The whole course load path on the bundled sample data: select, arrange,
// generate, sort, save and reopen.
#include "kestrix/course_load.hpp"

#include "core/course_load/course_load_fixture.hpp"
#include "sorting/timetable_score.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrix::detail;
using namespace kestrix::test;

// Runs on the real sample data, whose directory comes from a build definition, so the exact counts
// are not fixed here; only the relations between them are checked.
TEST(SampleDataCourseLoad, GeneratesSortsSavesAndReopens) {
    const TimetableSnapshot snapshot(
        std::make_shared<const course_timetables>(course_timetables::from_disk, KESTRIX_SAMPLE_DATA_DIR));
    save_status_log log;
    CourseLoad load(snapshot, log.callback());
    const auto sessions = load.GetStudySessions();
    ASSERT_FALSE(sessions.empty());
    // The first listed study session must be the default one, and the test selects it by index 0.
    ASSERT_TRUE(sessions.front().is_default);
    load.SelectStudySession(0);
    const auto catalogue = load.GetCourseCatalogue();
    EXPECT_GT(catalogue.size(), 10u);

    // Three half courses offered in both terms, one fall course and two
    // full-year courses.
    load.SelectCourses({"AFS171H1", "AQS181H1", "ARV103H1", "CEL112H1", "AQS106Y1", "CHX104Y1"});
    // Selection must move the load to courses_selected before a term can be pinned and
    // configurations computed.
    ASSERT_EQ(load.GetState(), course_load_state::courses_selected);
    // Pinning ARV103H1 to spring narrows the ways the half courses can be split, and exactly two
    // configurations must remain.
    load.SpecifySession("ARV103H1", session_type::spring);
    EXPECT_TRUE(load.ComputeConfigurations());
    const unsigned configurations = load.GetSelectedConfigurationCount();
    ASSERT_EQ(configurations, 2u);

    std::vector<GenerationStatistics> statistics;
    // The statistics callback may fire several times; the last report must count every timetable
    // of all sets.
    load.GenerateTimetables(quiet_progress(), [&](GenerationStatistics s) { statistics.push_back(s); });
    std::vector<std::uint64_t> counts;
    std::uint64_t total = 0;
    for (unsigned set = 0; set < configurations; ++set) {
        counts.push_back(load.GetTimetableCount(set));
        total += counts.back();
        EXPECT_TRUE(load.IsTimetableSetComplete(set));
    }
    ASSERT_GT(total, 0u);
    EXPECT_EQ(statistics.back().timetables, total);

    for (unsigned set = 0; set < configurations; ++set) {
        if (counts[set] == 0)
            continue;
        // Sorts by days off first and morning classes second; the check below tests only the first
        // key.
        load.SortTimetables(set, {more_days_off, less_morning_classes}, quiet_progress());
        // Days with classes never decrease along the display order (checked
        // at its start and its end: hundreds of thousands of timetables).
        int previous_days = -1;
        // Steps through indices 0 to 499, then jumps to count - 500 when a set has more than 1000
        // timetables. With 3000 it visits 0..499 and 2500..2999; smaller sets are walked in full.
        for (std::uint64_t d = 0; d < counts[set]; d = d == 499 && counts[set] > 1000 ? counts[set] - 500 : d + 1) {
            int days = 0;
            for (const auto& page : load.GetTimetable(set, d).pages) {
                unsigned weekdays = 0;
                for (const auto& entry : page.entries)
                    for (const auto& cell : entry.cells)
                        weekdays |= 1u << cell.day;
                // Each page ORs a bit for every weekday it has a class on. An alternating page
                // adds its day count once and any other page adds it twice, so a weekly page with
                // Monday and Wednesday classes adds 4.
                days += std::popcount(weekdays) * (page.alternating ? 1 : 2);
            }
            // At the jump the comparison is between the 500th timetable and the first of the last
            // 500, and there the sum must strictly grow; everywhere else it must only not shrink.
            if (d != counts[set] - 500 || counts[set] <= 1000)
                EXPECT_GE(days, previous_days) << "set " << set << " display " << d;
            else
                EXPECT_GT(days, previous_days) << "set " << set << ": the last have more days than the first";
            previous_days = days;
        }
    }

    const temp_dir dir;
    load.Save(dir / "sample.cld");
    recording_handler handler;
    // Reopening with the same snapshot must report no missing courses or offerings; the save
    // callback is null here.
    CourseLoad reopened(snapshot, dir / "sample.cld", nullptr, handler);
    EXPECT_TRUE(handler.courses.empty());
    EXPECT_TRUE(handler.offerings.empty());
    ASSERT_EQ(reopened.GetConfigurationCount(), configurations);
    std::vector<unsigned> all;
    for (unsigned i = 0; i < configurations; ++i) {
        // Each reopened configuration must name the same sessions, in the same position, as the
        // configuration it was saved from.
        EXPECT_EQ(session_texts(reopened.DescribeConfiguration(i)), session_texts(load.DescribeSelectedConfiguration(i)));
        all.push_back(i);
    }
    // Reopening gives configurations but no selection, so all are selected again before
    // regenerating, and every set must then yield its earlier count.
    reopened.SelectConfigurations(all);
    reopened.GenerateTimetables(quiet_progress(), no_statistics());
    for (unsigned set = 0; set < configurations; ++set)
        EXPECT_EQ(reopened.GetTimetableCount(set), counts[set]);
}
