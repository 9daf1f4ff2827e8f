#pragma once
// The timetable set of one configuration made of test courses, generated for
// sorting tests.

#include "core/generation/course_builder.hpp"
#include "generation/activity_configuration.hpp"
#include "generation/generation_stats_tracker.hpp"
#include "generation/timetable_generation.hpp"

#include <memory>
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

} // namespace kestrix::detail::test
