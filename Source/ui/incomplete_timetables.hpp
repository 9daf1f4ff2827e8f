#pragma once
// What the student is told about configurations whose timetables were not
// all kept: a run stops a configuration at the memory budget of the run or
// at the most timetables one configuration can hold. The generation page
// explains the run; the viewer marks each incomplete configuration.

#include <cstdint>
#include <string>

namespace kestrix::detail {
class CourseLoad;
}

namespace kestrix::ui {

/// For a course load with generated timetables: how many timetables were
/// kept, which configurations are incomplete (numbered as the viewer numbers
/// its pages) and what to do about it. storage_budget_reached: the run's
/// last statistics said the memory budget was reached. Empty when every
/// configuration is complete.
std::string IncompleteGenerationText(const kestrix::detail::CourseLoad& load, bool storage_budget_reached);

/// The viewer's mark for the page of one selected configuration; empty when
/// it is complete.
std::string IncompleteConfigurationMark(const kestrix::detail::CourseLoad& load, unsigned set);

/// 1234567 as "1,234,567".
std::string GroupDigits(std::uint64_t number);

} // namespace kestrix::ui
