/*
 * Builds the student-facing text about configurations whose timetables were not all kept, reading
 * counts and completeness from a CourseLoad for each selected configuration.
 * IncompleteGenerationText sums kept timetables over every selected configuration and names up to
 * eight incomplete ones; IncompleteConfigurationMark judges one configuration alone. GroupDigits
 * formats the counts for both.
 */
#include "incomplete_timetables.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/memory_budget.hpp"

namespace kestrix::ui {

namespace {

/// Incomplete configurations named one by one; beyond that, counted.
constexpr unsigned named_configurations = 8;

const char* const advice = "choose the term of some of your half-courses, or select fewer courses";

std::string KeptTimetables(std::uint64_t count) {
    return GroupDigits(count) + (count == 1 ? " timetable was" : " timetables were");
}

std::string ConfigurationName(const kestrix::detail::CourseLoad& load, unsigned set) {
    // Configurations are shown numbered from 1, so set 0 is "Configuration 1"; its sessions follow
    // in parentheses, separated by blanks.
    std::string name = "Configuration " + std::to_string(set + 1) + " (";
    const auto description = load.DescribeSelectedConfiguration(set);
    for (std::size_t i = 0; i < description.sessions.size(); ++i)
        name += (i == 0 ? "" : " ") + kestrix::detail::to_string(description.sessions[i]);
    return name + ")";
}

} // namespace

std::string GroupDigits(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // Commas go in from the right every three digits: 1234567 gets one before "567" and then one
    // before "234", giving 1,234,567; numbers up to 999 stay unchanged.
    for (auto position = digits.size(); position > 3; position -= 3)
        digits.insert(position - 3, ",");
    return digits;
}

std::string IncompleteGenerationText(const kestrix::detail::CourseLoad& load, bool storage_budget_reached) {
    std::uint64_t kept = 0;
    std::vector<unsigned> incomplete;
    // The kept count includes complete configurations too, so the text gives the total for the
    // whole run.
    for (unsigned set = 0; set < load.GetSelectedConfigurationCount(); ++set) {
        kept += load.GetTimetableCount(set);
        if (!load.IsTimetableSetComplete(set))
            incomplete.push_back(set);
    }
    if (incomplete.empty())
        return {};
    std::string text =
        storage_budget_reached
            ? kestrix::detail::memory_shortage_text(kestrix::detail::memory_shortage::timetables_kept, kept)
            : "Some configurations have more timetables than one configuration can hold: " + KeptTimetables(kept) +
                  " kept and the others were left out. To see them all, " + advice + ".";
    text += "\n";
    text += incomplete.size() == 1 ? "Incomplete: " : "Incomplete configurations: ";
    for (std::size_t i = 0; i < incomplete.size() && i < named_configurations; ++i)
        text += (i == 0 ? "" : ", ") + ConfigurationName(load, incomplete[i]);
    // With 11 incomplete configurations, the first 8 are named and " and 3 more" follows.
    if (incomplete.size() > named_configurations)
        text += " and " + std::to_string(incomplete.size() - named_configurations) + " more";
    return text + ".";
}

std::string IncompleteConfigurationMark(const kestrix::detail::CourseLoad& load, unsigned set) {
    if (load.IsTimetableSetComplete(set))
        return {};
    const auto count = load.GetTimetableCount(set);
    if (count == 0)
        return "Incomplete: no timetable of this configuration could be kept";
    return "Incomplete: only " + KeptTimetables(count) + " kept";
}

} // namespace kestrix::ui
