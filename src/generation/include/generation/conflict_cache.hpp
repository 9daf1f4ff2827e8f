#pragma once
// Which meeting sections of one activity configuration conflict, computed
// once before its timetables are searched.

#include "generation/meeting_section_ref.hpp"

#include <cstdint>
#include <vector>

namespace kestrix::detail {

/// A symmetric bit matrix over every meeting section of a configuration.
/// Sections are keyed in natural ref order; each position (one meeting of
/// one session) starts its columns at a 64-bit word boundary, so that the
/// search can take the conflicts of one section with a whole later meeting
/// as a few words.
class conflict_cache {
public:
    /// One meeting of the configuration, in natural order.
    struct position {
        unsigned session = 0;
        unsigned meeting = 0;
        unsigned sections = 0;
    };

    conflict_cache() = default;

    /// Asks conflicts(position a, section i, position b, section j) once for
    /// every pair of distinct sections (a, i) before (b, j) in natural order,
    /// sections of the same meeting included. positions must be in natural
    /// order, sessions numbered from 0 without gaps, meetings of each session
    /// from 0.
    template <typename Conflicts>
    conflict_cache(std::vector<position> positions, Conflicts&& conflicts) {
        layout(std::move(positions));
        for (unsigned a = 0; a < positions_.size(); ++a)
            for (unsigned i = 0; i < positions_[a].sections; ++i)
                for (unsigned b = a; b < positions_.size(); ++b)
                    for (unsigned j = (b == a ? i + 1 : 0); j < positions_[b].sections; ++j)
                        if (conflicts(positions_[a], i, positions_[b], j))
                            set(a, i, b, j);
    }

    const std::vector<position>& positions() const { return positions_; }

    /// The position of a ref's meeting.
    unsigned position_of(meeting_section_ref ref) const { return session_first_.at(ref.session()) + ref.meeting(); }
    meeting_section_ref ref(unsigned position, unsigned section) const {
        return {positions_[position].session, positions_[position].meeting, section};
    }

    /// Whether two meeting sections conflict (in either order).
    bool conflict(meeting_section_ref a, meeting_section_ref b) const {
        return conflict(position_of(a), a.section(), position_of(b), b.section());
    }
    bool conflict(unsigned position_a, unsigned section_a, unsigned position_b, unsigned section_b) const {
        const std::uint64_t* row = row_words(position_a, section_a);
        return (row[word_offset(position_b) + section_b / 64] >> (section_b % 64)) & 1u;
    }

    /// The conflict row of one section: row_width() words, position q's
    /// sections from word word_offset(q) on, bit j % 64 of word j / 64.
    const std::uint64_t* row_words(unsigned position, unsigned section) const {
        return bits_.data() + (std::size_t{key_offsets_[position]} + section) * row_width_;
    }
    unsigned word_offset(unsigned position) const { return word_offsets_[position]; }
    unsigned row_width() const { return row_width_; }

    /// Calls f(a, b) for every conflicting pair of refs a before b, in
    /// natural order of a and then b.
    template <typename F>
    void for_each_conflict(F&& f) const {
        for (unsigned a = 0; a < positions_.size(); ++a)
            for (unsigned i = 0; i < positions_[a].sections; ++i)
                for (unsigned b = a; b < positions_.size(); ++b)
                    for (unsigned j = (b == a ? i + 1 : 0); j < positions_[b].sections; ++j)
                        if (conflict(a, i, b, j))
                            f(ref(a, i), ref(b, j));
    }

private:
    void layout(std::vector<position> positions);
    void set(unsigned position_a, unsigned section_a, unsigned position_b, unsigned section_b);

    std::vector<position> positions_;
    std::vector<unsigned> session_first_;
    std::vector<unsigned> key_offsets_;
    std::vector<unsigned> word_offsets_;
    unsigned row_width_ = 0;
    std::vector<std::uint64_t> bits_;
};

} // namespace kestrix::detail
