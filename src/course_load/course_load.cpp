/*
 * Runs the course load's state machine. Most operations first check state_ with require or
 * require_at_least, then act, and move state_ one step along empty, session_selected,
 * courses_selected, configs_selected and timetables_generated. Changes that affect the save status
 * clear saved_ and report through notify. Selected configurations are stored as indices into
 * configurations_, and timetable sets as one per selected index, in selected order. Generation and
 * sorting turn failed allocations into error_t so that the course load stays as it was.
 */
#include "course_load.hpp"

#include "activity/activity.hpp"
#include "generation/generation_run.hpp"
#include "generation/timetable_generation.hpp"
#include "inventory/inventory.hpp"
#include "kestrix/memory_budget.hpp"
#include "sorting/timetable_sort.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "vorel/core/error.hpp"

#include <algorithm>
#include <new>
#include <numeric>
#include <set>

namespace kestrix::detail {

using vorel::mediator::error_t;

namespace {

// error_t for an index that names nothing among count things.
void check_index(std::uint64_t index, std::uint64_t count, const std::string& what, const char* source) {
    // An index equal to count is already out of range: with 3 configurations only 0, 1 and 2 pass.
    if (index >= count)
        throw error_t("Invalid " + what + " index", "Index " + std::to_string(index) + " given, but there are " +
                                                        std::to_string(count),
                      source);
}

} // namespace

course_load::course_load(std::shared_ptr<const course_timetables> data, save_status_callback callback)
    : callback_(std::move(callback)), data_(std::move(data)) {}

course_load::~course_load() {
    // Fields are reset before notify so that the callback sees file name "" and saved false.
    state_ = course_load_state::empty;
    file_name_.clear();
    saved_ = false;
    try {
        notify();
    } catch (...) {
        // Nothing can be reported from a destructor; the course load goes
        // away regardless.
    }
}

void course_load::notify() const {
    // With no callback given, changes go unreported.
    if (callback_)
        callback_(FileSaveStatus{file_name_, saved_});
}

void course_load::require(course_load_state expected) const {
    if (state_ != expected)
        throw error_t("This action is not expected in this course load state",
                      "Expected state " + to_string(expected) + ", but state is " + to_string(state_), "state_error");
}

void course_load::require_at_least(course_load_state minimum) const {
    // Relies on the states comparing in step order: configs_selected satisfies a minimum of
    // courses_selected.
    if (state_ < minimum)
        throw error_t("This action is not expected in this course load state",
                      "Expected state " + to_string(minimum) + " or greater, but state is " + to_string(state_),
                      "state_error_min");
}

std::vector<study_session_listing> course_load::study_sessions() const {
    return list_study_sessions(data_->study_sessions());
}

void course_load::select_study_session(unsigned index) {
    require(course_load_state::empty);
    check_index(index, data_->study_sessions().size(), "study session", "select_study_session");
    // The pointer goes into data_, which this course load shares, so it stays valid while the
    // course load lives.
    study_session_ = &data_->study_sessions()[index];
    state_ = course_load_state::session_selected;
}

void course_load::unselect_study_session() {
    require(course_load_state::session_selected);
    study_session_ = nullptr;
    state_ = course_load_state::empty;
}

const std::string& course_load::study_session_name() const {
    require_at_least(course_load_state::session_selected);
    // study_session_ is set in every state from session_selected on, so it can be dereferenced
    // after the check.
    return study_session_->name();
}

std::map<std::string, std::vector<course_record>> course_load::course_catalogue() const {
    require_at_least(course_load_state::session_selected);
    std::map<std::string, std::vector<course_record>> catalogue;
    // Keys already taken per department, so a key in a later inventory is skipped and the first
    // inventory's record is kept.
    std::map<std::string, std::set<std::string>> listed;
    for (const inventory* inv : study_session_->inventories()) {
        for (const auto& [department, activities] : inv->activities()) {
            for (const activity& a : activities) {
                auto key = try_get_activity_key(a);
                if (!key || !listed[department].insert(*key).second)
                    continue;
                catalogue[department].push_back(make_course_record(a, std::move(*key)));
            }
        }
    }
    return catalogue;
}

void course_load::select_courses(const std::vector<std::string>& keys) {
    require(course_load_state::session_selected);
    if (keys.empty())
        throw error_t("At least one course must be selected", "unknown", "select_courses");
    // Everything is built aside and taken over only once nothing can fail.
    activity_load selected;
    // seen skips repeated keys while keeping the first occurrence's position in the selection
    // order.
    std::set<std::string> seen;
    for (const auto& key : keys)
        if (seen.insert(key).second)
            selected.add_activity(&study_session_->find_activity(key));
    std::vector<activity_configuration> configurations;
    // While any course still needs a term choice, no configurations are made and the state stops
    // at courses_selected.
    const bool term_choice_pending = !selected.unspecified_activities().empty();
    if (!term_choice_pending)
        selected.make_configurations(configurations);

    // Reached only once nothing above has thrown.
    activity_load_ = std::move(selected);
    configurations_ = std::move(configurations);
    state_ = course_load_state::courses_selected;
    // select_all_configurations notifies itself, so this path notifies twice.
    if (!term_choice_pending)
        select_all_configurations();
    saved_ = false;
    notify();
}

void course_load::unselect_courses() {
    require(course_load_state::courses_selected);
    activity_load_.clear();
    state_ = course_load_state::session_selected;
}

std::vector<course_record> course_load::selected_courses() const {
    require_at_least(course_load_state::courses_selected);
    std::vector<course_record> records;
    for (const activity* a : activity_load_.selected_activities())
        records.push_back(make_course_record(*a, a->get_activity_key()));
    return records;
}

unsigned course_load::selected_course_count() const {
    require_at_least(course_load_state::courses_selected);
    return static_cast<unsigned>(activity_load_.selected_activities().size());
}

void course_load::specify_session(const std::string& code, session_type type) {
    require(course_load_state::courses_selected);
    activity_load_.specify_session(code, type);
}

void course_load::unspecify_sessions() {
    require(course_load_state::courses_selected);
    activity_load_.unspecify_sessions();
}

bool course_load::compute_configurations() {
    require(course_load_state::courses_selected);
    std::vector<activity_configuration> configurations;
    activity_load_.make_configurations(configurations);
    // Configurations are stored even when three or more result; the caller then picks some through
    // select_configurations. With 2 results both are selected and true is returned.
    configurations_ = std::move(configurations);
    if (configurations_.size() >= 3)
        return false;
    select_all_configurations();
    return true;
}

unsigned course_load::configuration_count() const {
    require_at_least(course_load_state::courses_selected);
    return static_cast<unsigned>(configurations_.size());
}

configuration_description course_load::describe_configuration(unsigned index) const {
    require_at_least(course_load_state::courses_selected);
    check_index(index, configurations_.size(), "configuration", "describe_configuration");
    return configurations_[index].describe();
}

void course_load::set_configurations(const std::vector<std::vector<session_choice>>& configurations) {
    require_at_least(course_load_state::courses_selected);
    require(course_load_state::courses_selected);
    std::vector<activity_configuration> made;
    made.reserve(configurations.size());
    // Built into made first, so a failing specification leaves configurations_ and the hints as
    // they were.
    for (const auto& specs : configurations)
        made.push_back(make_activity_configuration(specs, activity_load_.selected_activities()));
    activity_load_.unspecify_sessions();
    configurations_ = std::move(made);
}

void course_load::select_configurations(const std::vector<unsigned>& indices) {
    require(course_load_state::courses_selected);
    // Every index is checked before any is stored, so one bad index leaves the selection
    // unchanged.
    for (const unsigned index : indices)
        check_index(index, configurations_.size(), "configuration", "select_configurations");
    select_configurations_unchecked(indices);
}

void course_load::select_all_configurations() {
    // For 3 configurations this gives {0, 1, 2}.
    std::vector<unsigned> all(configurations_.size());
    std::iota(all.begin(), all.end(), 0u);
    select_configurations_unchecked(std::move(all));
}

// Does no state or index check; callers do both before calling.
void course_load::select_configurations_unchecked(std::vector<unsigned> indices) {
    selected_configurations_ = std::move(indices);
    state_ = course_load_state::configs_selected;
    saved_ = false;
    notify();
}

void course_load::unselect_configurations() {
    require(course_load_state::configs_selected);
    selected_configurations_.clear();
    state_ = course_load_state::courses_selected;
    saved_ = false;
    notify();
}

unsigned course_load::selected_configuration_count() const {
    require_at_least(course_load_state::configs_selected);
    return static_cast<unsigned>(selected_configurations_.size());
}

const activity_configuration& course_load::selected_configuration(unsigned index, const char* source) const {
    require_at_least(course_load_state::configs_selected);
    check_index(index, selected_configurations_.size(), "selected configuration", source);
    // Two lookups: index picks a position in the selection, whose stored value picks the
    // configuration.
    return configurations_.at(selected_configurations_[index]);
}

configuration_description course_load::describe_selected_configuration(unsigned index) const {
    return selected_configuration(index, "describe_selected_configuration").describe();
}

std::uint8_t course_load::timetable_width(unsigned index) const {
    return selected_configuration(index, "timetable_width").sequence().bytes();
}

std::vector<bool> course_load::generate_timetables(const ProgressIndicator& indicator, statistics_callback statistics,
                                                   const std::optional<std::vector<unsigned>>& limits) {
    require_at_least(course_load_state::configs_selected);
    require(course_load_state::configs_selected);
    std::vector<const activity_configuration*> selected;
    for (const unsigned index : selected_configurations_)
        selected.push_back(&configurations_.at(index));
    generated_timetables generated;
    try {
        // On bad_alloc nothing has been assigned to the members yet, so the sets and state stay as
        // before.
        generated =
            run_timetable_generation(selected, indicator, std::move(statistics), limits, default_storage_budget());
    } catch (const std::bad_alloc&) {
        // Everything built is gone again: the course load is as before.
        throw error_t(memory_shortage_text(memory_shortage::generation_failed), "Memory could not be allocated",
                      "generate_timetables");
    }
    // Assigned only after generation returned, so a failure or stop earlier leaves
    // configs_selected without sets.
    timetable_sets_ = std::move(generated.sets);
    complete_ = generated.complete;
    state_ = course_load_state::timetables_generated;
    return generated.complete;
}

void course_load::discard_timetables() {
    require(course_load_state::timetables_generated);
    timetable_sets_.clear();
    complete_.clear();
    state_ = course_load_state::configs_selected;
}

const timetable_set& course_load::set_at(unsigned set, const char* source) const {
    require(course_load_state::timetables_generated);
    check_index(set, timetable_sets_.size(), "timetable set", source);
    return timetable_sets_[set];
}

timetable_set& course_load::set_at(unsigned set, const char* source) {
    // Reuses the const overload's checks; casting away const is allowed since this overload is
    // only reachable through a non-const object.
    return const_cast<timetable_set&>(std::as_const(*this).set_at(set, source));
}

std::uint64_t course_load::timetable_count(unsigned set) const { return set_at(set, "timetable_count").size(); }

bool course_load::timetable_set_complete(unsigned set) const {
    // Called only for its state and index checks; its result is discarded.
    set_at(set, "timetable_set_complete");
    return complete_.at(set);
}

const decoded_timetable& course_load::timetable(unsigned set, std::uint64_t display_index) {
    auto& chosen = set_at(set, "timetable");
    // display_index is checked against the chosen set's size before it is passed on.
    check_index(display_index, chosen.size(), "timetable", "timetable");
    return chosen.timetable(display_index);
}

std::vector<std::pair<std::string, std::string>> course_load::conflicts(unsigned set) const {
    return set_at(set, "conflicts").conflicts();
}

void course_load::sort_timetables(unsigned set, const std::vector<unsigned>& criteria,
                                  const ProgressIndicator& indicator) {
    auto& chosen = set_at(set, "sort_timetables");
    // An empty criteria list returns without change, after the state and set checks.
    if (criteria.empty())
        return;
    // Sorting first gives every timetable a score record and an entry in the
    // display order, then merges with a buffer of half the order: refuse at
    // once, with the set untouched, what cannot get that memory.
    const std::uint64_t timetables = chosen.size();
    // Timetables that still need a score record; min keeps the subtraction from wrapping when
    // there are more scores than timetables.
    const std::uint64_t unscored = timetables - std::min<std::uint64_t>(timetables, chosen.scores().size());
    // With S the size of timetable_score, 1,000,000 timetables of which 400,000 are scored need
    // 600,000 × (S + 4) + 500,000 × 4 bytes.
    const std::uint64_t needed = unscored * (sizeof(timetable_score) + sizeof(std::uint32_t)) +
                                 timetables / 2 * sizeof(std::uint32_t);
    const std::uint64_t available = usable_memory();
    // The message shows both sizes shifted right by 20, that is in whole MiB rounded down.
    if (needed > available)
        throw error_t(memory_shortage_text(memory_shortage::sort_refused, timetables),
                      "Sorting needs about " + std::to_string(needed >> 20) + " MiB, and about " +
                          std::to_string(available >> 20) + " MiB can be had",
                      "sort_timetables");
    try {
        // Qualified with detail:: to reach the free sorting function, not this member of the same
        // name.
        detail::sort_timetables(chosen, criteria, indicator);
    } catch (const std::bad_alloc&) {
        throw error_t(memory_shortage_text(memory_shortage::sort_refused, timetables), "Memory could not be allocated",
                      "sort_timetables");
    }
}

std::vector<unsigned> course_load::sort_criteria(unsigned set) const { return set_at(set, "sort_criteria").criteria(); }

} // namespace kestrix::detail
