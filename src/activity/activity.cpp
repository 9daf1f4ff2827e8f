/*
 * Builds activities from session headers and a section reader, and forms the key by which course
 * loads name an activity. The first constructor reads one session; add_session appends more and
 * drops repeated ones with a warning. get_activity_key throws parser_error_t for split or seminar
 * activities of the wrong shape. try_get_activity_key turns that error into a warning through
 * report_key_problem, whose atomic flag lets each activity report only once across both paths.
 */
#include "activity/activity.hpp"

#include "activity/section_reader.hpp"
#include "vorel/core/error.hpp"

#include <algorithm>
#include <stdexcept>

namespace kestrix::detail {

using vorel::mediator::parser_error_t;

activity::activity(const inventory* owner, const session_header& header, section_reader& reader,
                   activity_kind kind)
    : inventory_(owner), code_(header.code), title_(header.title), length_(header.length),
      kind_(kind) {
    // The session is given *this as its owner, so the activity must stay at this address.
    sessions_.emplace_back(*this, header.type, reader);
}

activity::activity(std::string code, std::string title, activity_length length, activity_kind kind)
    : code_(std::move(code)), title_(std::move(title)), length_(length), kind_(kind) {}

std::string activity::get_activity_key() const {
    switch (kind_) {
    case activity_kind::normal:
        return code_;
    case activity_kind::split:
        // Exactly one session is required because the key carries a single session letter.
        if (sessions_.size() != 1)
            throw parser_error_t("A split course must have exactly one session (course was: " +
                                     code_ + ")!",
                                 "unknown", "get_activity_key");
        return code_ + "_" + session_letter(sessions_.front().type());
    case activity_kind::seminar: {
        // An empty session list also fails this test, so front() below always has an element.
        const bool one_meeting_each =
            !sessions_.empty() && std::all_of(sessions_.begin(), sessions_.end(), [](const session& s) {
                return s.meetings().size() == 1;
            });
        if (!one_meeting_each)
            throw parser_error_t("A seminar course must have exactly one meeting (course was: " +
                                     code_ + ")!",
                                 "unknown", "get_activity_key");
        const auto& first_meeting = sessions_.front().meetings().front();
        // This is only a warning: the key is still formed from the first section's codes, as in
        // CHM247H1_F_L0101.
        if (first_meeting.sections().size() != 1)
            report_key_problem(vorel::mediator::error_t(
                "A seminar course must have exactly one meeting section (course was: " + code_ + ")!",
                "unknown", "get_activity_key"));
        return code_ + "_" + session_letter(sessions_.front().type()) + "_" +
               first_meeting.sections().front().codes();
    }
    }
    // Reached only for a kind value outside the three enumerators, since every case returns or
    // throws.
    throw std::logic_error("get_activity_key: invalid activity kind");
}

void activity::report_key_problem(const vorel::mediator::error_t& warning) const {
    // exchange returns the previous value, so only the first caller sees false and reports.
    // Relaxed order suffices because the flag guards no other data.
    if (!key_problem_reported_.exchange(true, std::memory_order_relaxed))
        vorel::mediator::report_warning(warning);
}

bool activity::add_session(const session_header& header, section_reader& reader) {
    if (header.code != code_ || header.title != title_)
        throw parser_error_t("Unable to add session to activity",
                             "Session is not compatible with activity", "add_session");
    // The session is read in full before the duplicate check, so the reader moves past a repeated
    // entry either way.
    session added(*this, header.type, reader);
    // Equality here is the session operator==, which ignores instructors and display codes.
    if (std::find(sessions_.begin(), sessions_.end(), added) != sessions_.end()) {
        report_duplicate_session(added.session_code());
        return false;
    }
    sessions_.push_back(std::move(added));
    return true;
}

std::optional<std::string> try_get_activity_key(const activity& a) {
    try {
        return a.get_activity_key();
    } catch (const parser_error_t& e) {
        a.report_key_problem(e);
        return std::nullopt;
    }
}

void report_duplicate_session(const std::string& session_code) {
    vorel::mediator::report_warning(vorel::mediator::error_t(
        "Ignoring duplicate entry for session " + session_code, "unknown", "add_session"));
}

} // namespace kestrix::detail
