#pragma once
// Building meeting sections and feeding them to sessions without the token
// stream: a section_reader over a list of sections, in which an empty entry
// ends a session, and the header such a session starts from.

#include "activity/section_reader.hpp"
#include "activity/session_header.hpp"
#include "kestrix/session_type.hpp"

#include <deque>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrix::detail::test {

/// A session header with the usual length of its session type.
inline session_header make_header(const std::string& code, session_type type, const std::string& title) {
    return {code, type, title, length_of(type)};
}

inline meeting_section make_section(const std::string& code, std::vector<std::string> timeslots,
                                    std::vector<std::string> instructors = {},
                                    bool first_week = true) {
    meeting_section section(code, code);
    for (const auto& name : instructors)
        section.offer_instructor(name);
    section.set_timeslots(std::set<std::string, std::less<>>(timeslots.begin(), timeslots.end()),
                          first_week);
    return section;
}

class section_list : public section_reader {
public:
    section_list() = default;
    /// One session's sections.
    section_list(std::initializer_list<meeting_section> sections) { add_session(sections); }

    /// Appends a session's sections, closed by an end marker.
    section_list& add_session(std::initializer_list<meeting_section> sections) {
        return add_session(std::vector<meeting_section>(sections));
    }
    section_list& add_session(const std::vector<meeting_section>& sections) {
        for (const auto& s : sections)
            items_.emplace_back(s);
        items_.emplace_back(std::nullopt);
        return *this;
    }

    std::optional<meeting_section> read_section() override {
        if (items_.empty())
            return std::nullopt;
        auto front = std::move(items_.front());
        items_.pop_front();
        return front;
    }

    std::size_t remaining() const { return items_.size(); }

private:
    std::deque<std::optional<meeting_section>> items_;
};

} // namespace kestrix::detail::test
