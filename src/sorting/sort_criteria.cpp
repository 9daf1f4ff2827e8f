/*
 * Keeps one fixed table of criteria, each a shown name and a score field, and derives from it the
 * per-configuration name tables and the lookups by id and by name. The two name tables are built
 * once, on first use, and shared by every later call.
 */
#include "kestrix/sort_criteria.hpp"

#include "vorel/core/must_find.hpp"

#include <utility>

namespace kestrix::detail {

namespace {

// score_field indexes the score record and need not equal the id: id 4 compares field 5, id 6
// compares field 4.
struct criterion {
    std::string name;
    unsigned score_field;
};

// Ordered by id. The score fields are those of timetable_score.hpp.
const std::map<unsigned, criterion>& all_criteria() {
    static const std::map<unsigned, criterion> table{
        {more_days_off, {"More days off", 0}},
        {less_evening_classes, {"Less evening classes", 1}},
        {less_morning_classes, {"Less morning classes", 2}},
        {less_long_breaks, {"Less long breaks between classes", 3}},
        {more_balance_between_days, {"More balance between days of the week", 5}},
        {more_balance_between_weeks, {"More balance between week 1 and week 2", 6}},
        {less_long_stretches, {"Less long stretches of class without break", 4}},
    };
    return table;
}

// Copies the names, leaving out id 5 unless the configuration has alternating weeks, so the table
// without them has six entries.
std::map<unsigned, std::string> names_of(bool has_alternating_weeks) {
    std::map<unsigned, std::string> names;
    for (const auto& [id, c] : all_criteria())
        if (has_alternating_weeks || id != more_balance_between_weeks)
            names.emplace(id, c.name);
    return names;
}

} // namespace

const std::map<unsigned, std::string>& sort_criteria_table(bool has_alternating_weeks) {
    static const std::map<unsigned, std::string> with_weeks = names_of(true);
    static const std::map<unsigned, std::string> without_weeks = names_of(false);
    return has_alternating_weeks ? with_weeks : without_weeks;
}

std::vector<unsigned> score_fields_of(const std::vector<unsigned>& criteria, bool has_alternating_weeks) {
    const auto& offered = sort_criteria_table(has_alternating_weeks);
    std::vector<unsigned> fields;
    fields.reserve(criteria.size());
    for (const unsigned id : criteria) {
        // Checked against the offered table rather than the full one, so id 5 is refused for a
        // configuration without alternating weeks.
        vorel::mediator::must_find(offered, id, "Invalid timetable predicate id");
        fields.push_back(all_criteria().at(id).score_field);
    }
    return fields;
}

std::optional<unsigned> find_sort_criterion(std::string_view name, bool has_alternating_weeks) {
    for (const auto& [id, shown] : sort_criteria_table(has_alternating_weeks))
        if (shown == name)
            return id;
    return std::nullopt;
}

} // namespace kestrix::detail
