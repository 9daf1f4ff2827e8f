#pragma once
// A reference to one meeting section of an activity configuration, by index:
// the session within the configuration's session store, the meeting within
// that session and the section within that meeting.

#include <compare>
#include <cstdint>

namespace kestrix::detail {

/// Each index has 8 bits, enough for every configuration the packed layout
/// admits (at most 255 positions, so at most 255 sessions, and at most 255
/// sections per meeting). Refs order naturally by session, then meeting,
/// then section.
class meeting_section_ref {
public:
    constexpr meeting_section_ref() = default;
    constexpr meeting_section_ref(unsigned session, unsigned meeting, unsigned section)
        : value_(static_cast<std::uint32_t>((session & 0xFF) | ((meeting & 0xFF) << 8) | ((section & 0xFF) << 16))) {}

    constexpr unsigned session() const { return value_ & 0xFF; }
    constexpr unsigned meeting() const { return (value_ >> 8) & 0xFF; }
    constexpr unsigned section() const { return (value_ >> 16) & 0xFF; }

    friend constexpr bool operator==(meeting_section_ref a, meeting_section_ref b) { return a.value_ == b.value_; }
    friend constexpr std::strong_ordering operator<=>(meeting_section_ref a, meeting_section_ref b) {
        if (auto c = a.session() <=> b.session(); c != 0)
            return c;
        if (auto c = a.meeting() <=> b.meeting(); c != 0)
            return c;
        return a.section() <=> b.section();
    }

private:
    std::uint32_t value_ = 0;
};

} // namespace kestrix::detail
