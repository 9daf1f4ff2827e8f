#pragma once
// The criteria by which the timetables of one configuration can be sorted.
// Each criterion has a fixed id, a name shown to the user and the field of
// the score record it compares; lower scores come first.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

/// The criterion ids, in table order.
enum sort_criterion_id : unsigned {
    more_days_off = 0,
    less_evening_classes = 1,
    less_morning_classes = 2,
    less_long_breaks = 3,
    more_balance_between_days = 4,
    more_balance_between_weeks = 5,
    less_long_stretches = 6,
};

/// Id -> name of the criteria a configuration offers, in id order: all seven
/// for a configuration with alternating weeks, all but "More balance between
/// week 1 and week 2" (id 5) otherwise.
const std::map<unsigned, std::string>& sort_criteria_table(bool has_alternating_weeks);

/// The score field each id compares, looked up in the configuration's table.
/// Every id is checked before anything is returned: an id that is not in the
/// table fails through must_find with "Invalid timetable predicate id".
std::vector<unsigned> score_fields_of(const std::vector<unsigned>& criteria, bool has_alternating_weeks);

/// The id of the criterion with exactly this name in the configuration's
/// table, or nothing.
std::optional<unsigned> find_sort_criterion(std::string_view name, bool has_alternating_weeks);

} // namespace kestrix::detail
