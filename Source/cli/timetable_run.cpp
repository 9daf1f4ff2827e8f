/*
 * Runs the shared part of plan and generate. select_configurations picks configurations on the
 * course load. generate_and_sort builds their timetable sets, and sorts them when asked, while
 * showing progress on standard error. write_report then prints the result as text or JSON. All
 * three work on the same CourseLoad in that order: the report reads counts, criteria, conflicts
 * and timetables back from it by set index, pairing set i with run.numbers[i]. The timetable_run
 * that generate_and_sort returns carries the configuration numbers, the total, the rounded elapsed
 * time and the speed into the report.
 */
#include "timetable_run.hpp"

#include "json_writer.hpp"
#include "progress_display.hpp"
#include "timetable_grid.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"
#include "kestrix/memory_budget.hpp"
#include "vorel/core/error.hpp"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace kestrix::cli {

namespace {

namespace vm = vorel::mediator;

/// Conflicting pairs listed under a configuration without timetables.
constexpr std::size_t shown_conflicts = 20;

// Joins each session's text with single spaces; an empty session list gives an empty string.
std::string describe(const detail::configuration_description& description) {
    std::string text;
    for (const auto& session : description.sessions) {
        if (!text.empty())
            text += ' ';
        text += detail::to_string(session);
    }
    return text;
}

/// The criteria of args.sort that a configuration offers, in the given order.
std::vector<unsigned> offered_criteria(const std::vector<unsigned>& criteria, bool has_alternating_weeks) {
    // Drops requested criterion ids that the table for this configuration's alternating flag does
    // not contain, and keeps the rest in the requested order.
    const auto& table = detail::GetSortCriteriaTable(has_alternating_weeks);
    std::vector<unsigned> offered;
    for (const unsigned id : criteria)
        if (table.contains(id))
            offered.push_back(id);
    return offered;
}

std::vector<std::string> criteria_names(const std::vector<unsigned>& criteria, bool has_alternating_weeks) {
    const auto& table = detail::GetSortCriteriaTable(has_alternating_weeks);
    std::vector<std::string> names;
    for (const unsigned id : criteria) {
        const auto found = table.find(id);
        // An id missing from the table is shown as its number, so the report never silently drops
        // a criterion.
        names.push_back(found != table.end() ? found->second : std::to_string(id));
    }
    return names;
}

// Writes {number, pages: [{term, week, label, entries: [{code, sections, instructors, cells:
// [...]}]}]}. week is written on every page, while the label shows it only on alternating pages.
void write_shown_json(json_writer& json, std::uint64_t number, const detail::decoded_timetable& timetable) {
    json.begin_object().member("number", number).key("pages").begin_array();
    for (const auto& page : timetable.pages) {
        json.begin_object()
            .member("term", static_cast<int>(page.term))
            .member("week", page.week)
            .member("label", page_label(page))
            .key("entries")
            .begin_array();
        for (const auto& entry : page.entries) {
            json.begin_object()
                .member("code", entry.activity_code)
                .member("sections", entry.section_codes)
                .member("instructors", entry.instructors)
                .key("cells")
                .begin_array();
            for (const auto& cell : entry.cells) {
                json.begin_object()
                    .member("day", cell.day)
                    .member("start_hour", cell.start_hour)
                    .member("start_half", cell.start_half)
                    .member("length", cell.length)
                    .end_object();
            }
            json.end_array().end_object();
        }
        json.end_array().end_object();
    }
    json.end_array().end_object();
}

// Writes one object per selected set. args.show is 1-based, so timetable N is read at index N-1,
// and a number above the set's count writes null for "shown".
void write_json(std::ostream& out, detail::CourseLoad& load, const timetable_run& run, const arguments& args) {
    json_writer json(out);
    json.begin_object().key("configurations").begin_array();
    for (unsigned set = 0; set < run.numbers.size(); ++set) {
        const auto description = load.DescribeSelectedConfiguration(set);
        const auto count = load.GetTimetableCount(set);
        json.begin_object()
            .member("index", run.numbers[set])
            .member("description", describe(description))
            .member("alternating", description.has_alternating_weeks)
            .member("timetables", count)
            .member("complete", load.IsTimetableSetComplete(set))
            .key("criteria")
            .begin_array();
        for (const auto& name : criteria_names(load.GetSortCriteria(set), description.has_alternating_weeks))
            json.value(name);
        json.end_array();
        if (args.show) {
            json.key("shown");
            if (*args.show <= count)
                write_shown_json(json, *args.show, load.GetTimetable(set, *args.show - 1));
            else
                json.null();
        }
        json.end_object();
    }
    // The run totals follow the configurations array inside the same top-level object.
    json.end_array()
        .member("timetables", run.total)
        .member("elapsed_seconds", run.elapsed_seconds)
        .member("speed", run.speed)
        .end_object();
}

void write_text(std::ostream& out, detail::CourseLoad& load, const timetable_run& run, const arguments& args) {
    if (run.numbers.empty())
        out << "No configuration selected.\n";
    for (unsigned set = 0; set < run.numbers.size(); ++set) {
        const auto description = load.DescribeSelectedConfiguration(set);
        const auto count = load.GetTimetableCount(set);
        out << "Configuration " << run.numbers[set] << ": " << describe(description);
        if (description.has_alternating_weeks)
            out << " (alternating weeks)";
        // Counts are printed with group_digits, and the singular noun is used only for exactly
        // one.
        out << ": " << group_digits(count) << (count == 1 ? " timetable" : " timetables");
        if (!load.IsTimetableSetComplete(set))
            out << " (incomplete)";
        const auto names = criteria_names(load.GetSortCriteria(set), description.has_alternating_weeks);
        // Produces "sorted by A, then B, then C"; a set without criteria adds nothing.
        for (std::size_t i = 0; i < names.size(); ++i)
            out << (i == 0 ? ", sorted by " : ", then ") << names[i];
        out << '\n';

        // An empty set that is complete has no timetable at all: say why,
        // as the viewer does, but keep a terminal's worth of it.
        if (count == 0 && load.IsTimetableSetComplete(set)) {
            const auto conflicts = load.GetConflicts(set);
            if (!conflicts.empty()) {
                out << "  The following pairs of meeting sections conflict:\n";
                // At most shown_conflicts (20) pairs are printed. With 25 conflicts, the last line
                // reads "... and 5 more".
                for (std::size_t i = 0; i < conflicts.size() && i < shown_conflicts; ++i)
                    out << "    " << conflicts[i].first << " and " << conflicts[i].second << '\n';
                if (conflicts.size() > shown_conflicts)
                    out << "    ... and " << group_digits(conflicts.size() - shown_conflicts) << " more\n";
            }
        }
        // A requested timetable beyond this set's count prints a notice instead of failing, so
        // each configuration is reported on its own terms.
        if (args.show) {
            if (*args.show <= count) {
                out << "\nTimetable " << group_digits(*args.show) << " of " << group_digits(count) << ":\n";
                print_timetable(out, load.GetTimetable(set, *args.show - 1));
                out << '\n';
            } else {
                out << "  (no timetable " << group_digits(*args.show) << " to show)\n";
            }
        }
    }
    // Elapsed seconds are printed with three decimals, so 1.5 appears as "1.500".
    std::ostringstream elapsed;
    elapsed << std::fixed << std::setprecision(3) << run.elapsed_seconds;
    out << "Total: " << group_digits(run.total) << (run.total == 1 ? " timetable" : " timetables") << " in "
        << elapsed.str() << " s (" << group_digits(run.speed) << " timetables/s)\n";
}

} // namespace

std::vector<unsigned> select_configurations(detail::CourseLoad& load, const arguments& args) {
    // An earlier selection is cleared first, so selecting from configs_selected works. From
    // courses_selected this step is skipped.
    if (load.GetState() == detail::course_load_state::configs_selected)
        load.UnselectConfigurations();
    const unsigned count = load.GetConfigurationCount();
    std::vector<unsigned> numbers;
    if (args.configs) {
        for (const unsigned number : *args.configs) {
            // Any number above the configuration count throws before the new selection is made.
            // With 3 configurations, 4 is rejected.
            if (number > count)
                throw vm::error_t("There is no configuration " + std::to_string(number),
                                  "The course load has " + std::to_string(count) +
                                      (count == 1 ? " configuration" : " configurations"),
                                  "select_configurations");
            numbers.push_back(number);
        }
    } else {
        // Without --configs, every configuration from 1 to count is taken in order.
        for (unsigned number = 1; number <= count; ++number)
            numbers.push_back(number);
    }
    std::vector<unsigned> indices;
    // The load takes 0-based indices, so configuration 1 is index 0.
    for (const unsigned number : numbers)
        indices.push_back(number - 1);
    load.SelectConfigurations(indices);
    return numbers;
}

timetable_run generate_and_sort(detail::CourseLoad& load, std::vector<unsigned> numbers, const arguments& args) {
    timetable_run run;
    run.numbers = std::move(numbers);
    // Progress is drawn only when standard error is a terminal, for both generating and sorting.
    const bool draw = standard_error_is_terminal();
    {
        // The inner block limits the generating display to the generation itself. The timing
        // covers only GenerateTimetables.
        progress_display display(std::cerr, "Generating", draw);
        const auto start = std::chrono::steady_clock::now();
        load.GenerateTimetables(display.indicator(), [&display, &run](detail::GenerationStatistics statistics) {
            // The callback keeps the latest budget flag reported by the statistics, and forwards
            // the statistics to the display.
            run.storage_budget_reached = statistics.storage_budget_reached;
            display.statistics(statistics);
        });
        run.elapsed_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    for (unsigned set = 0; set < run.numbers.size(); ++set)
        run.total += load.GetTimetableCount(set);
    if (run.storage_budget_reached)
        std::cerr << detail::memory_shortage_text(detail::memory_shortage::timetables_kept, run.total) << '\n';
    // Milliseconds are as precise as a run's timing gets.
    run.elapsed_seconds = std::round(run.elapsed_seconds * 1000) / 1000;
    // A run that rounds to 0 s reports the total as its speed, so 500 timetables in 0.0004 s give
    // 500.
    run.speed = run.elapsed_seconds > 0 ? static_cast<std::uint64_t>(static_cast<double>(run.total) / run.elapsed_seconds)
                                        : run.total;

    // Sorting runs only when --sort was given. Each set is sorted separately, with its own display
    // labelled by configuration number.
    if (!args.sort.empty()) {
        for (unsigned set = 0; set < run.numbers.size(); ++set) {
            const auto criteria =
                offered_criteria(args.sort, load.DescribeSelectedConfiguration(set).has_alternating_weeks);
            progress_display display(std::cerr, "Sorting configuration " + std::to_string(run.numbers[set]), draw);
            load.SortTimetables(set, criteria, display.indicator());
        }
    }
    return run;
}

void write_report(std::ostream& out, detail::CourseLoad& load, const timetable_run& run, const arguments& args) {
    if (args.json)
        write_json(out, load, run, args);
    else
        write_text(out, load, run, args);
}

} // namespace kestrix::cli
