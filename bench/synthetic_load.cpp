/*
 * Builds benchmark workloads from a seeded std::mt19937. Each course's sections get codes,
 * instructors and meeting-time strings on the half-hour grid and are wrapped in an activity. The
 * workload owns those activities and one locked configuration holding each course's first session.
 * The draws come in a fixed sequence, so changing the order or number of random() calls changes
 * every load made from a given seed.
 */
#include "synthetic_load.hpp"

#include "activity/session.hpp"
#include "core/activity/section_list.hpp"

#include <initializer_list>
#include <string_view>

namespace kestrix::bench {

namespace {

using namespace kestrix::detail;

// Strings here are built by appending: GCC 12 at -O3 takes chains of + on
// short strings for overlapping copies (-Wrestrict).
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string made;
    for (const auto part : parts)
        made += part;
    return made;
}

// Half-hour step 0 .. 27 (8:30 .. 22:00) as written in the files: hours
// after 12 less 12.
std::string written_time(unsigned step) {
    // Step 0 gives hour 8 with a half, 8:30; step 9 gives hour 13, written 1; step 27 gives hour
    // 22, written 10.
    const unsigned hour = (17 + step) / 2;
    const bool half = (17 + step) % 2 == 1;
    return joined({std::to_string(hour > 12 ? hour - 12 : hour), half ? ":30" : ""});
}

} // namespace

std::vector<course_shape> seven_courses() {
    constexpr auto F = session_type::fall;
    constexpr auto Y = session_type::full_year;
    return {{F, 4, 10, 0, false}, {F, 4, 8, 6, true}, {Y, 4, 10, 0, false}, {F, 3, 8, 6, false},
            {Y, 3, 12, 0, false}, {F, 4, 0, 8, true}, {F, 3, 8, 0, false}};
}

std::unique_ptr<activity> synthetic_course(std::mt19937& random, unsigned number, const course_shape& shape) {
    static const char* const day_groups[] = {"MWF", "TR", "MW", "WF", "MF", "TF"};
    std::vector<meeting_section> sections;
    const auto add = [&](char letter, unsigned index, const std::string& text, bool first_week) {
        // Index 0 gives 101, index 98 gives 199, index 99 gives 300.
        const auto code = joined({std::string(1, letter), std::to_string(101 + index + 100 * (index / 99))});
        sections.push_back(
            test::make_section(code, {text}, {joined({"Instructor, ", std::to_string(index)})}, first_week));
    };
    for (unsigned i = 0; i < shape.lectures; ++i) {
        // The time is drawn before the days: the order the loads were made in.
        const auto time = written_time(1 + 2 * (random() % 11));
        add('L', i, joined({day_groups[random() % 6], time}), true);
    }
    for (unsigned i = 0; i < shape.tutorials; ++i) {
        // Steps 0 .. 23: a start from 8:30 to 20:00.
        const auto time = written_time(random() % 24);
        add('T', i, joined({std::string(1, "MTWRF"[random() % 5]), time}), true);
    }
    for (unsigned i = 0; i < shape.practicals; ++i) {
        const unsigned start = 1 + 2 * (random() % 9); // 9:00 .. 17:00
        const auto day = std::string(1, "MTWRF"[random() % 5]);
        // The end is six steps, three hours, later; the latest start, 17:00, ends at 20:00.
        const auto text =
            joined({day, written_time(start), "-", written_time(start + 6), shape.alternate_practicals ? "(A)" : ""});
        // The week flag is drawn even when alternate_practicals is false, so both kinds of load
        // use the stream alike; lectures and tutorials always pass true.
        add('P', i, {text}, random() % 2 == 0);
    }
    const auto code =
        joined({"SYN", std::to_string(100 + number), shape.type == session_type::full_year ? "Y1" : "H1"});
    test::section_list list;
    list.add_session(sections);
    return std::make_unique<activity>(nullptr, session_header{code, shape.type, "Synthetic", length_of(shape.type)},
                                      list, activity_kind::normal);
}

std::unique_ptr<activity> irregular_course(std::mt19937& random, unsigned number, session_type type, unsigned count,
                                           bool sparse) {
    std::vector<meeting_section> sections;
    for (unsigned i = 0; i < count; ++i) {
        std::string days;
        for (const char day : std::string("MTWRF"))
            if (random() % 5 < (sparse ? 1u : 2u))
                days += day;
        if (days.empty())
            days = std::string(1, "MTWRF"[random() % 5]);
        const unsigned start = random() % 22; // 8:30 .. 19:00
        // 2, 4 or 6 steps (2 or 4 when sparse); the latest end, step 21 + 6 = 27, is 22:00, the
        // last step of the grid.
        const unsigned length = 2 + 2 * (random() % (sparse ? 2 : 3));
        const auto text = joined({days, written_time(start), "-", written_time(start + length)});
        const auto code = joined({"L", std::to_string(101 + i + 100 * (i / 99))});
        sections.push_back(test::make_section(code, {text}, {joined({"Instructor, ", std::to_string(i)})}));
    }
    const auto code = joined({"IRR", std::to_string(100 + number), type == session_type::full_year ? "Y1" : "H1"});
    test::section_list list;
    list.add_session(sections);
    return std::make_unique<activity>(nullptr, session_header{code, type, "Irregular", length_of(type)}, list,
                                      activity_kind::normal);
}

std::vector<const activity_configuration*> workload::list() const {
    std::vector<const activity_configuration*> out;
    for (const auto& c : configurations)
        out.push_back(&c);
    return out;
}

std::unique_ptr<workload> synthetic(const std::string& name, unsigned seed, const std::vector<course_shape>& shapes) {
    auto made = std::make_unique<workload>();
    made->name = name;
    std::mt19937 random(seed);
    activity_configuration configuration;
    for (unsigned i = 0; i < shapes.size(); ++i) {
        // The course must be in courses before its session's address is taken; the unique_ptr
        // keeps that address when the vector reallocates.
        made->courses.push_back(synthetic_course(random, i, shapes[i]));
        configuration.add_session(&made->courses.back()->sessions()[0]);
    }
    configuration.lock();
    made->configurations.push_back(std::move(configuration));
    return made;
}

std::unique_ptr<workload> irregular(const std::string& name, unsigned seed, session_type type,
                                    const std::vector<unsigned>& sections, bool sparse) {
    auto made = std::make_unique<workload>();
    made->name = name;
    std::mt19937 random(seed);
    activity_configuration configuration;
    for (unsigned i = 0; i < sections.size(); ++i) {
        // Built the same way as synthetic, with one irregular course for each entry of sections.
        made->courses.push_back(irregular_course(random, i, type, sections[i], sparse));
        configuration.add_session(&made->courses.back()->sessions()[0]);
    }
    configuration.lock();
    made->configurations.push_back(std::move(configuration));
    return made;
}

} // namespace kestrix::bench
