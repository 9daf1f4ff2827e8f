#pragma once
// Activities for generation tests, built without an inventory: sessions of
// meeting sections given by code and timeslots texts.

#include "activity/activity.hpp"

#include "core/activity/section_list.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrix::detail::test {

struct section_spec {
    std::string code;
    std::vector<std::string> timeslots;
    std::vector<std::string> instructors = {};
    bool first_week = true;
};

struct session_spec_list {
    session_type type;
    std::vector<section_spec> sections;
};

/// The timeslots text of a one-hour meeting on day 0-4 starting at half-hour
/// step 0-23 (8:30, 9:00, ..., 20:00).
inline std::string one_hour(unsigned day, unsigned start) {
    const unsigned hour = (17 + start) / 2;
    const bool half = (17 + start) % 2 == 1;
    const unsigned written = hour > 12 ? hour - 12 : hour;
    return std::string(1, "MTWRF"[day]) + std::to_string(written) + (half ? ":30" : "");
}

/// count sections of one meeting (codes letter + 4 digits) whose times all
/// differ, so that none are merged: one one-hour timeslot each, and a
/// two-hour evening one from the 121st section on (up to 600 sections).
inline std::vector<section_spec> distinct_sections(char letter, unsigned count, bool alternate = false,
                                                   bool first_week = true) {
    std::vector<section_spec> made;
    for (unsigned i = 0; i < count; ++i) {
        section_spec s{std::string(1, letter) + std::to_string(1000 + i), {one_hour(i % 5, (i / 5) % 24)}, {},
                       first_week};
        if (i >= 120)
            s.timeslots.push_back(std::string(1, "MTWRF"[(i / 120) % 5]) + "7-9");
        if (alternate)
            for (auto& t : s.timeslots)
                t += "(A)";
        made.push_back(s);
    }
    return made;
}

/// An activity with the given sessions in order; its length follows the
/// first session's type.
inline std::unique_ptr<activity> make_course(const std::string& code, const std::vector<session_spec_list>& sessions,
                                             const std::string& title = "Course") {
    section_list list;
    for (const auto& session : sessions) {
        std::vector<meeting_section> sections;
        for (const auto& s : session.sections)
            sections.push_back(make_section(s.code, s.timeslots, s.instructors, s.first_week));
        list.add_session(sections);
    }
    auto made = std::make_unique<activity>(
        nullptr, session_header{code, sessions.at(0).type, title, length_of(sessions[0].type)}, list,
        activity_kind::normal);
    for (std::size_t i = 1; i < sessions.size(); ++i)
        made->add_session(session_header{code, sessions[i].type, title, length_of(sessions[i].type)}, list);
    return made;
}

/// Owns the activities of a test.
struct course_set {
    std::vector<std::unique_ptr<activity>> courses;

    const activity* add(const std::string& code, const std::vector<session_spec_list>& sessions) {
        courses.push_back(make_course(code, sessions));
        return courses.back().get();
    }
};

} // namespace kestrix::detail::test
