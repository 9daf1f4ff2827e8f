#pragma once
// The timetable set of one configuration made of test courses, generated for
// sorting tests.

#include "core/generation/course_builder.hpp"
#include "generation/activity_configuration.hpp"
#include "generation/generation_stats_tracker.hpp"
#include "generation/timetable_generation.hpp"

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kestrix::detail::test {

/// Courses, one configuration of the given session of each, and its set.
struct generated_set {
    course_set courses;
    std::unique_ptr<activity_configuration> configuration = std::make_unique<activity_configuration>();
    std::unique_ptr<timetable_set> set;

    /// Adds a course with one session and puts that session into the
    /// configuration.
    generated_set& add(const std::string& code, session_type type, std::vector<section_spec> sections) {
        const activity* a = courses.add(code, {{type, std::move(sections)}});
        configuration->add_session(&a->sessions().front());
        return *this;
    }

    /// Locks the configuration and generates every timetable.
    timetable_set& generate() {
        configuration->lock();
        generation_stats_tracker stats(nullptr);
        auto generated = generate_timetable_sets({configuration.get()}, {0}, ProgressIndicator{[](int) {}, 1000},
                                                 stats, std::uint64_t{1} << 30);
        set = std::make_unique<timetable_set>(std::move(generated.sets.at(0)));
        return *set;
    }

    /// The section codes chosen at position 0 of the timetable shown at a
    /// display index.
    std::string first_section(std::uint64_t display_index) {
        return set->timetable(display_index).pages.at(0).entries.at(0).section_codes;
    }
};

/// The time of half-hour step 0-27 (8:30 ... 22:00) as timeslot texts write
/// it: hours after 12 less 12, so that "8:30" is in the morning and "8" in
/// the evening.
inline std::string written_time(unsigned step) {
    const unsigned hour = (17 + step) / 2;
    return std::to_string(hour > 12 ? hour - 12 : hour) + ((17 + step) % 2 == 1 ? ":30" : "");
}

/// Adds one course per session type, each with lectures of an hour on one to
/// three days, and at random tutorials of an hour and practicals of two or
/// three hours (every second week, in either week, when alternate), 1 to
/// sections sections each, at random times.
inline void add_random_courses(generated_set& made, std::mt19937& random, const std::vector<session_type>& types,
                               unsigned sections, bool alternate) {
    static const char* const day_groups[] = {"M", "T", "W", "R", "F", "MWF", "TR", "MW", "WF", "TF"};
    for (const auto type : types) {
        std::vector<section_spec> specs;
        const auto add = [&](char letter, unsigned count, auto&& text, bool alternates) {
            for (unsigned i = 0; i < count; ++i)
                specs.push_back({std::string(1, letter) + std::to_string(101 + i), {text() + (alternates ? "(A)" : "")},
                                 {}, random() % 2 == 0});
        };
        add('L', 1 + random() % sections,
            [&] { return std::string(day_groups[random() % 10]) + written_time(random() % 24); }, false);
        if (random() % 3 != 0)
            add('T', 1 + random() % sections,
                [&] { return std::string(1, "MTWRF"[random() % 5]) + written_time(random() % 26); }, false);
        if (random() % 2 == 0)
            add('P', 1 + random() % sections,
                [&] {
                    const unsigned start = random() % 20;
                    return std::string(1, "MTWRF"[random() % 5]) + written_time(start) + "-" +
                           written_time(start + 4 + 2 * (random() % 2));
                },
                alternate);
        const auto number = std::to_string(100 + made.courses.courses.size());
        made.add("RND" + number + (type == session_type::full_year ? "Y1" : "H1"), type, std::move(specs));
    }
}

/// Six fall and spring courses, practicals every second week: 275946
/// timetables, enough for a sort to share its work with helper threads.
inline timetable_set& generate_shared_work_set(generated_set& made) {
    std::mt19937 random(14);
    add_random_courses(made, random, {session_type::fall, session_type::spring, session_type::fall,
                                      session_type::spring, session_type::fall, session_type::spring},
                       6, true);
    return made.generate();
}

} // namespace kestrix::detail::test
