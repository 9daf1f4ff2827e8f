#pragma once
// The course load's classification of its selected activities, and the
// enumeration of the configurations that spread the half courses evenly over
// the fall and spring terms.

#include "generation/activity_configuration.hpp"
#include "kestrix/session_type.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kestrix::detail {

class activity;

/// The process-wide placeholder activity "AAA000H1" (half, no title, no
/// sessions), created on first use. It stands in for the missing half of an
/// odd number of half courses while configurations are enumerated and is
/// never part of a configuration.
const activity* placeholder_activity();

/// Recognises the placeholder by its code.
bool is_placeholder(const activity* a);

/// A half course whose term the user may choose: exactly two sessions, one
/// in the fall and one in the spring term.
bool offered_in_both_terms(const activity& a);

/// All pointers refer into the course data the course load was made from.
class activity_load {
public:
    /// Classifies a newly selected activity: full-length ones into
    /// full_year_activities, half courses offered in both terms into
    /// unspecified_activities, other half courses into fixed_sessions with the
    /// type of their first session. fall_target grows by one per full-length
    /// activity and by one per second half course.
    void add_activity(const activity* a);

    /// The user's term for a course offered in both terms: moves the first
    /// unspecified activity with that code to fixed_sessions. Fails through
    /// must_find_if when there is none.
    void specify_session(const std::string& code, session_type type);

    /// Withdraws the hints: the fixed sessions of courses offered in both
    /// terms go back to the end of unspecified_activities, in order.
    void unspecify_sessions();

    /// Replaces out with every configuration, each locked: the half courses
    /// of unspecified_activities are split between the terms in every way
    /// that balances all half courses over fall and spring. Throws error_t
    /// ("make_configurations") when that would give more than
    /// max_configurations configurations. The placeholder never stays behind
    /// in unspecified_activities, nor its increment in fall_target, even when
    /// this fails.
    void make_configurations(std::vector<activity_configuration>& out);

    /// Empties the four lists and sets fall_target to 0.
    void clear();

    const std::vector<const activity*>& full_year_activities() const { return full_year_activities_; }
    const std::vector<std::pair<const activity*, session_type>>& fixed_sessions() const { return fixed_sessions_; }
    const std::vector<const activity*>& unspecified_activities() const { return unspecified_activities_; }
    const std::vector<const activity*>& selected_activities() const { return selected_activities_; }
    unsigned fall_target() const { return fall_target_; }

private:
    std::vector<const activity*> full_year_activities_;
    std::vector<std::pair<const activity*, session_type>> fixed_sessions_;
    std::vector<const activity*> unspecified_activities_;
    std::vector<const activity*> selected_activities_;
    unsigned fall_target_ = 0;
};

} // namespace kestrix::detail
