#pragma once
// The timetables of one configuration, as generated, with what the viewer
// and the sorter read and keep about them.

#include "generation/conflict_cache.hpp"
#include "generation/score_list.hpp"
#include "generation/timetable_storage.hpp"
#include "generation/unwritten_allocator.hpp"
#include "kestrix/decoded_timetable.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrix::detail {

class activity_configuration;
class meeting_section;
class session;
struct search_space;

/// Storage indices in display order.
using timetable_order = std::vector<std::uint32_t, unwritten_allocator<std::uint32_t>>;

class timetable_set {
public:
    /// An empty, complete set of a locked configuration, which must outlive
    /// the set; builds the configuration's conflict cache.
    explicit timetable_set(const activity_configuration& configuration);

    timetable_set(timetable_set&&) = default;
    timetable_set& operator=(timetable_set&&) = default;

    const activity_configuration& configuration() const { return *configuration_; }
    const conflict_cache& cache() const { return cache_; }
    /// Bytes of one packed timetable.
    unsigned width() const { return storage_.width(); }

    /// Number of timetables.
    std::uint64_t size() const { return storage_.size(); }
    /// False when generation stopped at a limit or at the storage budget.
    bool complete() const { return complete_; }

    /// The packed timetable at storage index i.
    const std::uint8_t* packed(std::uint64_t storage_index) const { return storage_[storage_index]; }
    /// The section index chosen at a position of the timetable at storage
    /// index i (all its bits).
    unsigned section_index(std::uint64_t storage_index, unsigned position) const;
    /// The section chosen at a position of the timetable at storage index i.
    const meeting_section& section(std::uint64_t storage_index, unsigned position) const;
    /// The session a position belongs to.
    const session& session_at(unsigned position) const;

    /// The storage index shown at display index d: order()[d] while d is
    /// within the order, d itself beyond it (after an interrupted first sort
    /// the order is shorter than the set).
    std::uint64_t storage_index(std::uint64_t display_index) const {
        return display_index < order_.size() ? order_[display_index] : display_index;
    }

    /// The timetable at display index d, decoded on first use and kept; the
    /// reference stays valid while the set lives. Throws std::out_of_range
    /// beyond the set.
    const decoded_timetable& timetable(std::uint64_t display_index);

    /// Every pair of conflicting sections, labelled "CHM247H1F L0101 (MWF10)",
    /// in natural order of the first and then the second section; pairs of
    /// sections of one meeting included.
    std::vector<std::pair<std::string, std::string>> conflicts() const;

    /// What the sorter keeps: one score record per storage index from 0, the
    /// display order (empty: storage order), the criteria applied last.
    score_list& scores() { return scores_; }
    const score_list& scores() const { return scores_; }
    timetable_order& order() { return order_; }
    const timetable_order& order() const { return order_; }
    std::vector<unsigned>& criteria() { return criteria_; }
    const std::vector<unsigned>& criteria() const { return criteria_; }

    /// The search space of the configuration (for the generation run).
    search_space space() const;
    /// Takes the generated timetables.
    void set_timetables(timetable_storage storage, bool complete);

private:
    decoded_timetable decode(std::uint64_t storage_index) const;
    std::string label(meeting_section_ref ref) const;

    const activity_configuration* configuration_;
    conflict_cache cache_;
    timetable_storage storage_;
    bool complete_ = true;
    std::unordered_map<std::uint64_t, decoded_timetable> decoded_;
    score_list scores_;
    timetable_order order_;
    std::vector<unsigned> criteria_;
};

} // namespace kestrix::detail
