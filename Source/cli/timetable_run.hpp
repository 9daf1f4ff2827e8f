#pragma once
// What plan and generate share: generating the timetables of a course load's
// selected configurations with progress on the terminal, sorting them, and
// the report (one line per configuration, or the JSON document).

#include "arguments.hpp"

#include <cstdint>
#include <ostream>
#include <vector>

namespace kestrix::detail {
class CourseLoad;
}

namespace kestrix::cli {

struct timetable_run {
    /// 1-based configuration number of each selected configuration, in
    /// selected order (the numbers --configs takes).
    std::vector<unsigned> numbers;
    std::uint64_t total = 0;
    double elapsed_seconds = 0;
    /// Timetables per second over the whole run (the total when it took no
    /// measurable time).
    std::uint64_t speed = 0;
    /// The timetables did not all fit in memory: some sets are incomplete.
    bool storage_budget_reached = false;
};

/// load in state configs_selected with the configurations of numbers
/// selected: generates (progress and statistics on a terminal; Ctrl-C ends it
/// with gracefully_stop_exception), tells on standard error when the
/// timetables did not all fit in memory, then sorts every set by args.sort.
timetable_run generate_and_sort(detail::CourseLoad& load, std::vector<unsigned> numbers, const arguments& args);

/// The report of a run: text, or with args.json the JSON document
/// {"configurations": [...], "timetables", "elapsed_seconds", "speed"}.
void write_report(std::ostream& out, detail::CourseLoad& load, const timetable_run& run, const arguments& args);

/// Selects the configurations numbered (from 1) in args.configs, or all of
/// them, and returns their numbers in selected order. load is in
/// courses_selected or configs_selected; it ends in configs_selected. A
/// number beyond the configurations is an error_t.
std::vector<unsigned> select_configurations(detail::CourseLoad& load, const arguments& args);

} // namespace kestrix::cli
