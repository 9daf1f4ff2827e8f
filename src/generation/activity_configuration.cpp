/*
 * Builds the session set of one configuration and turns it into a packed layout for the search.
 * Sessions are appended with add_session while the configuration is unlocked. lock reorders them
 * by weight and rebuilds sequence_ with one entry per meeting, holding that meeting's section
 * count, and refuses layouts over the packed limits. make_activity_configuration resolves each
 * (code, type) choice to a session through session_of_type, checks that every activity got one,
 * and locks the result. describe reports the sessions in their current order, which after lock is
 * the weight order.
 */
#include "generation/activity_configuration.hpp"

#include "activity/activity.hpp"
#include "activity/session.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/must_find.hpp"

#include <algorithm>
#include <limits>

namespace kestrix::detail {

using vorel::mediator::error_t;

void activity_configuration::add_session(const session* added) {
    if (locked_)
        throw error_t("Unable to add session to activity configuration", "Configuration is locked", "add_session");
    sessions_.push_back(added);
    // The flag is sticky: one session with alternate weeks marks the whole configuration.
    has_alternating_weeks_ = has_alternating_weeks_ || added->has_alternate_weeks();
}

namespace {

// Gives the number of section combinations a session allows: meetings with 3 and 4 sections give
// 12. On overflow it saturates at the largest value instead of wrapping, so an oversized session
// still sorts last.
std::uint64_t weight(const session* s) {
    std::uint64_t product = 1;
    for (const auto& m : s->meetings())
        if (__builtin_mul_overflow(product, std::uint64_t{m.sections().size()}, &product))
            return std::numeric_limits<std::uint64_t>::max();
    return product;
}

[[noreturn]] void too_large(const session* s, const std::string& reason) {
    throw error_t("Activity configuration is too large at course " + s->parent_activity().code(), reason, "lock");
}

} // namespace

void activity_configuration::lock() {
    // Cleared first so that any throw below leaves the configuration reported as unlocked.
    locked_ = false;
    std::stable_sort(sessions_.begin(), sessions_.end(),
                     [](const session* a, const session* b) { return weight(a) < weight(b); });
    sequence_.clear();
    unsigned bits = 0;
    for (const auto* s : sessions_)
        for (const auto& m : s->meetings()) {
            const auto count = m.sections().size();
            if (count > max_packed_sections)
                too_large(s, "A meeting may have at most 255 sections");
            // The position check runs before the push, so the layout stops at max_packed_positions
            // entries.
            if (sequence_.values().size() == max_packed_positions)
                too_large(s, "A configuration may have at most 255 meetings");
            bits += sequence_configuration::bit_width(static_cast<std::uint8_t>(count));
            if (bits > max_packed_bits)
                too_large(s, "A packed timetable may have at most 255 bits");
            sequence_.push_back(static_cast<std::uint8_t>(count));
        }
    sequence_.lock();
    locked_ = true;
}

configuration_description activity_configuration::describe() const {
    configuration_description description;
    for (const auto* s : sessions_)
        description.sessions.emplace_back(s->parent_activity().code(), s->type());
    description.has_alternating_weeks = has_alternating_weeks_;
    return description;
}

const session* session_of_type(const activity* a, session_type type) {
    for (const auto& s : a->sessions())
        if (s.type() == type)
            return &s;
    throw vorel::mediator::parser_error_t(
        std::string("There is no session '") + session_letter(type) + "' in course '" + a->code() + "'", "unknown",
        "unknown");
}

activity_configuration make_activity_configuration(const std::vector<session_choice>& choices,
                                                   const std::vector<const activity*>& activities) {
    activity_configuration configuration;
    std::vector<const activity*> without_session = activities;
    for (const auto& choice : choices) {
        const std::string& code = choice.first;
        // Looks the code up among the course load's activities; an unknown code throws through
        // must_find_if with this message.
        const activity* found = vorel::mediator::must_find_if(
            activities, [&](const activity* a) { return a->code() == code; },
            "Invalid activity configuration for course load: there is no course with activity code " + code +
                " in the course load");
        configuration.add_session(session_of_type(found, choice.second));
        // Erases every copy of the pointer, so the check below catches only activities that no
        // choice named.
        std::erase(without_session, found);
    }
    if (!without_session.empty())
        throw error_t("Invalid activity configuration for course load: no session is specified for " +
                          without_session.front()->code(),
                      "unknown", "make_activity_configuration");
    configuration.lock();
    return configuration;
}

} // namespace kestrix::detail
