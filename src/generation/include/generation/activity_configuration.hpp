#pragma once
// One complete choice of a session for every selected activity: the unit of
// timetable generation.

#include "generation/sequence_configuration.hpp"
#include "kestrix/configuration_description.hpp"
#include "kestrix/session_type.hpp"

#include <vector>

namespace kestrix::detail {

class activity;
class session;

/// The sessions of one configuration, in the configuration's order. The
/// pointers refer into the course data.
using session_store = std::vector<const session*>;

class activity_configuration {
public:
    /// Appends a session. Throws error_t ("add_session") once locked.
    void add_session(const session* added);

    /// Orders the sessions by ascending weight (the product of their
    /// meetings' section counts; ties keep their order), so that the search
    /// meets the most constrained sessions first, and rebuilds and locks the
    /// packed layout: one position per meeting, session by session. Throws
    /// error_t ("lock"), naming the course, when a meeting has more than 255
    /// sections or the configuration needs more than 255 positions or more
    /// than 255 bits; the configuration then stays unlocked.
    void lock();

    bool locked() const { return locked_; }
    const session_store& sessions() const { return sessions_; }
    bool has_alternating_weeks() const { return has_alternating_weeks_; }
    /// The packed layout; valid once locked.
    const sequence_configuration& sequence() const { return sequence_; }

    configuration_description describe() const;

private:
    bool locked_ = false;
    bool has_alternating_weeks_ = false;
    sequence_configuration sequence_;
    session_store sessions_;
};

/// The first session of a that has the given type. Throws parser_error_t
/// "There is no session 'F' in course 'CHM247H1'" when there is none.
const session* session_of_type(const activity* a, session_type type);

/// The configuration made of the given sessions of activities (the course
/// load's selected activities), locked. Every activity must get exactly one
/// session: an unknown code fails through must_find_if, an activity left
/// without a session with error_t ("make_activity_configuration").
activity_configuration make_activity_configuration(const std::vector<session_choice>& choices,
                                                   const std::vector<const activity*>& activities);

} // namespace kestrix::detail
