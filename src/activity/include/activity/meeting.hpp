#pragma once
// One kind of meeting of a session (its lectures, say) with the sections a
// timetable chooses one from.

#include "activity/meeting_section.hpp"
#include "activity/meeting_type.hpp"

#include <vector>

namespace kestrix::detail {

class meeting {
public:
    explicit meeting(meeting_type type) : type_(type) {}

    meeting_type type() const { return type_; }
    const std::vector<meeting_section>& sections() const { return sections_; }

    /// Merges the section into the first one with the same times, or appends it.
    void add_section(meeting_section section);

private:
    meeting_type type_;
    std::vector<meeting_section> sections_;
};

} // namespace kestrix::detail
