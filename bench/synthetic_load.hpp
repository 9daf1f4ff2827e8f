#pragma once
// Synthetic course loads for the benchmarks: courses whose sections meet at
// random times of the day grid, drawn from a seeded generator, so that a
// seed and a list of course shapes always give the same configuration.

#include "activity/activity.hpp"
#include "generation/activity_configuration.hpp"
#include "timetable_manager/course_timetables.hpp"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kestrix::bench {

struct course_shape {
    detail::session_type type;
    unsigned lectures;
    unsigned tutorials;
    unsigned practicals;
    /// Practicals every second week, each in week 1 or week 2 at random.
    bool alternate_practicals;
};

/// Five fall and two full-year courses, some practicals every second week:
/// with seed 2, 125.6 million timetables.
std::vector<course_shape> seven_courses();

/// Lectures meet two or three days a week for an hour, tutorials once for an
/// hour, practicals once for three hours.
std::unique_ptr<detail::activity> synthetic_course(std::mt19937& random, unsigned number, const course_shape& shape);

/// One meeting of count sections, each on some random days (each day with
/// probability 2/5, or 1/5 when sparse; at least one) at its own random
/// start (any half hour from 8:30 to 19:00) for one to three hours (one or
/// two when sparse): times without a pattern, so that few subtrees of a
/// search repeat.
std::unique_ptr<detail::activity> irregular_course(std::mt19937& random, unsigned number, detail::session_type type,
                                                   unsigned count, bool sparse);

/// A run's configurations with the course data they point into.
struct workload {
    std::string name;
    std::vector<std::unique_ptr<detail::activity>> courses;
    std::shared_ptr<const detail::course_timetables> data;
    std::vector<detail::activity_configuration> configurations;

    std::vector<const detail::activity_configuration*> list() const;
};

/// One locked configuration of one session of each synthetic course.
std::unique_ptr<workload> synthetic(const std::string& name, unsigned seed, const std::vector<course_shape>& shapes);

/// One locked configuration of irregular courses of these section counts.
std::unique_ptr<workload> irregular(const std::string& name, unsigned seed, detail::session_type type,
                                    const std::vector<unsigned>& sections, bool sparse);

} // namespace kestrix::bench
