#pragma once
// One offering of an activity in one session type (fall, spring, full year).

#include "activity/meeting.hpp"
#include "kestrix/session_type.hpp"

#include <string>
#include <vector>

namespace kestrix::detail {

class activity;
class section_reader;

class session {
public:
    /// Reads the session's sections until the reader has none left: each joins
    /// the meeting of its type (meetings in order of first appearance), merged
    /// into a section with the same times where there is one. Throws
    /// parser_error_t "Invalid session: " + session code (source "session") when
    /// there is no section at all.
    session(const activity& owner, session_type type, section_reader& reader);

    const activity& parent_activity() const { return *activity_; }
    session_type type() const { return type_; }
    /// Some timeslot of some section is an alternate-week timeslot.
    bool has_alternate_weeks() const { return has_alternate_weeks_; }
    const std::vector<meeting>& meetings() const { return meetings_; }

    /// The activity code followed by the session letter (CHM247H1F).
    std::string session_code() const;

    /// Same activity code and title, type, and meeting by meeting the same
    /// types and section by section the same codes and timeslots. Instructors
    /// and display codes are not compared. Used to find repeated entries.
    friend bool operator==(const session& a, const session& b);

private:
    const activity* activity_;
    session_type type_;
    bool has_alternate_weeks_ = false;
    std::vector<meeting> meetings_;
};

} // namespace kestrix::detail
