/*
 * Reads one session of an activity from a section reader and groups its sections into meetings by
 * meeting type, in the order each type first appears. Within a meeting, sections with identical
 * timeslots are merged, so each holds one section per distinct schedule. After reading, the
 * session records whether any timeslot alternates weeks.
 */
#include "activity/session.hpp"

#include "activity/activity.hpp"
#include "activity/section_reader.hpp"
#include "vorel/core/error.hpp"

#include <algorithm>

namespace kestrix::detail {

void meeting::add_section(meeting_section section) {
    // The first section with equal timeslots absorbs the new one, so L0101 and then L0201 at the
    // same times become one section coded L0101/L0201.
    for (auto& existing : sections_) {
        if (existing.same_times(section)) {
            existing.merge(section);
            return;
        }
    }
    sections_.push_back(std::move(section));
}

session::session(const activity& owner, session_type type, section_reader& reader)
    : activity_(&owner), type_(type) {
    // Reading stops once read_section gives back an empty result.
    while (auto section = reader.read_section()) {
        const meeting_type kind = section->type();
        auto found = std::find_if(meetings_.begin(), meetings_.end(),
                                  [kind](const meeting& m) { return m.type() == kind; });
        if (found == meetings_.end())
            found = meetings_.insert(meetings_.end(), meeting(kind));
        found->add_section(std::move(*section));
    }
    // A session whose reader yields no section at all is refused.
    if (meetings_.empty())
        throw vorel::mediator::parser_error_t("Invalid session: " + session_code(),
                                              "A session must have at least one meeting section",
                                              "session");
    // Stays true once any timeslot of any section alternates weeks.
    for (const auto& m : meetings_)
        for (const auto& s : m.sections())
            for (const auto& slot : s.timeslots())
                has_alternate_weeks_ = has_alternate_weeks_ || slot.alternate();
}

std::string session::session_code() const { return activity_->code() + session_letter(type_); }

// Meetings and sections are compared position by position, and instructors and display codes are
// left out, so the same sections read in another order compare unequal.
bool operator==(const session& a, const session& b) {
    if (a.activity_->code() != b.activity_->code() || a.activity_->title() != b.activity_->title() ||
        a.type_ != b.type_ || a.meetings_.size() != b.meetings_.size())
        return false;
    for (std::size_t m = 0; m < a.meetings_.size(); ++m) {
        const auto& x = a.meetings_[m];
        const auto& y = b.meetings_[m];
        if (x.type() != y.type() || x.sections().size() != y.sections().size())
            return false;
        for (std::size_t s = 0; s < x.sections().size(); ++s) {
            const auto& p = x.sections()[s];
            const auto& q = y.sections()[s];
            if (p.codes() != q.codes() || p.timeslots() != q.timeslots())
                return false;
        }
    }
    return true;
}

} // namespace kestrix::detail
