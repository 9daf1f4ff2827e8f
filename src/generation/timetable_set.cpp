/*
 * Holds one configuration's packed timetables and turns them into readable form. The constructor
 * flattens every meeting of every session into positions and builds a conflict cache over them. It
 * also sizes the storage to the configuration's packed width. Reading a timetable maps a display
 * index to a storage index, reads each position's packed section index, and decodes the result
 * into term and week pages, caching each decoded result. set_timetables swaps in the storage a
 * search produced and drops everything computed from the previous storage.
 */
#include "generation/timetable_set.hpp"

#include "activity/activity.hpp"
#include "activity/session.hpp"
#include "generation/activity_configuration.hpp"
#include "generation/timetable_search.hpp"

#include <stdexcept>

namespace kestrix::detail {

namespace {

// One position per meeting, in session order and then meeting order, each recording how many
// sections that meeting offers; the position number is what the packed ranges and the cache index
// by.
std::vector<conflict_cache::position> positions_of(const session_store& sessions) {
    std::vector<conflict_cache::position> positions;
    for (unsigned s = 0; s < sessions.size(); ++s)
        for (unsigned m = 0; m < sessions[s]->meetings().size(); ++m)
            positions.push_back({s, m, static_cast<unsigned>(sessions[s]->meetings()[m].sections().size())});
    return positions;
}

// Only a fall session and a spring session are never held at the same time;
// a full-year session meets in both terms.
bool different_terms(session_type a, session_type b) {
    return (a == session_type::fall && b == session_type::spring) ||
           (a == session_type::spring && b == session_type::fall);
}

// Two sections conflict only when their times clash, except that a fall and a spring session never
// conflict. The lambda reads sessions through a reference to the configuration's list.
conflict_cache build_cache(const activity_configuration& configuration) {
    const auto& sessions = configuration.sessions();
    return conflict_cache(positions_of(sessions), [&](const conflict_cache::position& a, unsigned i,
                                                      const conflict_cache::position& b, unsigned j) {
        const session& x = *sessions[a.session];
        const session& y = *sessions[b.session];
        if (different_terms(x.type(), y.type()))
            return false;
        return conflicts(x.meetings()[a.meeting].sections()[i], y.meetings()[b.meeting].sections()[j]);
    });
}

// Text before the first comma, or the whole name when it has none: "Smith, J" gives "Smith".
std::string short_form(const std::string& name) { return name.substr(0, name.find(',')); }

} // namespace

// The storage starts empty with slots as wide as the configuration's packed timetable.
timetable_set::timetable_set(const activity_configuration& configuration)
    : configuration_(&configuration), cache_(build_cache(configuration)),
      storage_(configuration.sequence().bytes()) {}

// Decodes the section chosen at this position from the packed bytes, using that position's bit
// range.
unsigned timetable_set::section_index(std::uint64_t storage_index, unsigned position) const {
    return read_packed_index(packed(storage_index), configuration_->sequence().ranges().at(position));
}

const session& timetable_set::session_at(unsigned position) const {
    return *configuration_->sessions().at(cache_.positions().at(position).session);
}

const meeting_section& timetable_set::section(std::uint64_t storage_index, unsigned position) const {
    const auto& at = cache_.positions().at(position);
    return session_at(position).meetings().at(at.meeting).sections().at(section_index(storage_index, position));
}

// Decoding is done once per storage index and kept, so later calls return the same object until
// set_timetables clears the cache. An index past size() throws out_of_range.
const decoded_timetable& timetable_set::timetable(std::uint64_t display_index) {
    const auto index = storage_index(display_index);
    if (index >= size())
        throw std::out_of_range("timetable_set: no timetable at display index " + std::to_string(display_index));
    auto found = decoded_.find(index);
    if (found == decoded_.end())
        found = decoded_.emplace(index, decode(index)).first;
    return found->second;
}

// Builds two pages without alternating weeks (fall, spring) and four with them (fall week 1 and 2,
// spring week 1 and 2).
decoded_timetable timetable_set::decode(std::uint64_t storage_index) const {
    decoded_timetable decoded;
    const bool alternating = configuration_->has_alternating_weeks();
    const auto positions = static_cast<unsigned>(cache_.positions().size());
    for (const auto term : {session_type::fall, session_type::spring}) {
        for (int week = 1; week <= (alternating ? 2 : 1); ++week) {
            timetable_page page{term, alternating, week, {}};
            // A position is skipped for a term only when its session is of neither that term nor
            // full year and its activity is not full length.
            for (unsigned p = 0; p < positions; ++p) {
                const session& s = session_at(p);
                // A full-year session appears in both terms, also when its
                // activity is listed as a half course.
                if (s.type() != term && s.type() != session_type::full_year &&
                    s.parent_activity().length() != activity_length::full)
                    continue;
                const meeting_section& chosen = section(storage_index, p);
                timetable_entry entry{s.parent_activity().code(), chosen.display_codes(), {}, {}, {}};
                // Instructor names are joined with '/', and their short forms are joined the same
                // way in parallel.
                for (const auto& name : chosen.instructors()) {
                    if (!entry.instructors.empty()) {
                        entry.instructors += '/';
                        entry.instructor_short_forms += '/';
                    }
                    entry.instructors += name;
                    entry.instructor_short_forms += short_form(name);
                }
                for (const auto& slot : chosen.timeslots()) {
                    // An alternating slot shows only on the page of its own week; other slots
                    // appear on every page.
                    if (slot.alternate() && slot.first_week() != (week == 1))
                        continue;
                    const auto start = slot.start();
                    const auto end = slot.end();
                    // Duration is counted in half-hours: start hour 9 half 0 and end hour 10 half
                    // 1 give 21 − 18 = 3.
                    entry.cells.push_back({slot.day(), start.hour, start.half,
                                           2 * end.hour + end.half - 2 * start.hour - start.half});
                }
                page.entries.push_back(std::move(entry));
            }
            decoded.pages.push_back(std::move(page));
        }
    }
    return decoded;
}

// Formats a section as session code, display codes and its timeslot text in parentheses, for
// conflict reports.
std::string timetable_set::label(meeting_section_ref ref) const {
    const session& s = *configuration_->sessions().at(ref.session());
    const meeting_section& chosen = s.meetings().at(ref.meeting()).sections().at(ref.section());
    return s.session_code() + " " + chosen.display_codes() + " (" + chosen.timeslots_text() + ")";
}

std::vector<std::pair<std::string, std::string>> timetable_set::conflicts() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    cache_.for_each_conflict(
        [&](meeting_section_ref a, meeting_section_ref b) { pairs.emplace_back(label(a), label(b)); });
    return pairs;
}

// Copies the packed sequence's values and passes its ranges and width, with a pointer to this
// set's cache, so the search sees the same positions and conflicts.
search_space timetable_set::space() const {
    const auto& sequence = configuration_->sequence();
    return {std::vector<unsigned>(sequence.values().begin(), sequence.values().end()), sequence.ranges(),
            sequence.bytes(), &cache_};
}

// Every decoded timetable, score, order and criterion referred to the old storage indices, so all
// are cleared with the swap.
void timetable_set::set_timetables(timetable_storage storage, bool complete) {
    storage_ = std::move(storage);
    complete_ = complete;
    decoded_.clear();
    scores_.clear();
    order_.clear();
    criteria_.clear();
}

} // namespace kestrix::detail
