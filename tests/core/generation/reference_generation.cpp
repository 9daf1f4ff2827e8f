/*
 * A plain depth-first search over each search space that the engine must match slot for slot.
 * Spaces are processed in order, each with a fresh context holding its arena, limit and storage
 * room. search copies the parent slot into a new one for each candidate that passes the conflict
 * test, writes that candidate's packed index, and recurses. Leaf slots are kept and inner slots
 * are released, so the final storage order is set by plain_arena's free list and compaction. Every
 * candidate, skipped or not, completes one subtask on the shared tracker.
 */
#include "reference_generation.hpp"

#include "generation/conflict_cache.hpp"
#include "generation/generation_stats_tracker.hpp"
#include "generation/sequence_configuration.hpp"

#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <algorithm>
#include <functional>

namespace kestrix::test {

namespace {

using detail::search_result;
using tracker_type =
    vorel::mediator::subtaskable_progress_tracker<vorel::mediator::EfficientProgressIndicator<std::function<void(int)>>>;

// Slots in one growing vector; indices behave as in the blocked arena.
class plain_arena {
public:
    // width is the byte size of one packed timetable.
    explicit plain_arena(unsigned width) : width_(width) {}

    // Reuses the most recently released index first. Otherwise it takes end_ and allocates a new
    // vector only when no slot past the live end is left over.
    std::size_t acquire() {
        if (!free_.empty()) {
            const auto index = free_.back();
            free_.pop_back();
            return index;
        }
        if (end_ == slots_.size())
            slots_.emplace_back(width_, std::uint8_t{0});
        return end_++;
    }
    // Releasing the last live index shrinks end_. Any other index goes on the free list as a hole.
    void release(std::size_t index) {
        if (index + 1 == end_)
            --end_;
        else
            free_.push_back(index);
    }
    // Each hole is filled with the last live slot, taken from the back of the free list, after
    // trimming free indices at the tail so that the moved slot is live. Example: three leaves in
    // slots 1 to 3 and the root's slot 0 free; slot 3 moves into 0, giving the order 3, 1, 2.
    void compact() {
        drop_free_tail();
        while (!free_.empty()) {
            const auto target = free_.back();
            free_.pop_back();
            slots_[target] = slots_[end_ - 1];
            --end_;
            drop_free_tail();
        }
        slots_.resize(end_);
    }
    std::vector<std::uint8_t>& operator[](std::size_t index) { return slots_[index]; }
    std::vector<std::vector<std::uint8_t>> take() { return std::move(slots_); }

private:
    // Repeatedly drops end_ while the index just below it is on the free list.
    void drop_free_tail() {
        for (;;) {
            if (end_ == 0)
                return;
            const auto it = std::find(free_.begin(), free_.end(), end_ - 1);
            if (it == free_.end())
                return;
            free_.erase(it);
            --end_;
        }
    }

    unsigned width_;
    std::vector<std::vector<std::uint8_t>> slots_;
    std::size_t end_ = 0;
    std::vector<std::size_t> free_;
};

// Per-space search state. room is how many complete timetables the space's share of the budget can
// hold, and stopped makes every remaining candidate be skipped.
struct context {
    const detail::search_space& space;
    tracker_type& tracker;
    detail::generation_stats_tracker& stats;
    plain_arena arena;
    std::uint64_t limit;
    std::uint64_t room;
    std::uint64_t count = 0;
    bool stopped = false;
    search_result result = search_result::complete;
};

// Tests the candidate section against the section already chosen at every earlier position, using
// the space's conflict cache.
bool conflicts(context& c, unsigned position, unsigned section, std::size_t current) {
    for (unsigned q = 0; q < position; ++q) {
        const auto chosen = detail::read_packed_index(c.arena[current].data(), c.space.ranges[q]);
        if (c.space.cache->conflict(q, chosen, position, section))
            return true;
    }
    return false;
}

// A limit or the budget is checked before a slot is taken for a complete
// timetable; once reached, every remaining candidate is passed over.
bool may_store(context& c) {
    // When count equals both the limit and the room, the limit wins and the result is
    // limit_reached.
    if (c.count < c.limit && c.count < c.room)
        return true;
    c.stopped = true;
    c.result = c.count == c.limit ? search_result::limit_reached : search_result::budget_reached;
    return false;
}

// Reaching the end of the positions counts one timetable. The slot for it was already taken, and
// the check was made by the caller.
void search(context& c, unsigned position, std::size_t current) {
    const auto positions = static_cast<unsigned>(c.space.values.size());
    if (position == positions) {
        ++c.count;
        c.stats.add_timetables(1);
        return;
    }
    const unsigned count = c.space.values[position];
    c.tracker.BeginSubtasks(count);
    for (unsigned i = 0; i < count; ++i) {
        // may_store is consulted only at the last position, just before a slot would hold a
        // complete timetable. Earlier positions never stop the search themselves.
        if (c.stopped || conflicts(c, position, i, current) || (position + 1 == positions && !may_store(c))) {
            c.tracker.CompleteSubtask();
            continue;
        }
        const auto slot = c.arena.acquire();
        // Copying the parent slot carries the choices for positions 0 to position - 1 into the new
        // slot before this position is written.
        c.arena[slot] = c.arena[current];
        detail::write_packed_index(c.arena[slot].data(), c.space.ranges[position], i);
        search(c, position + 1, slot);
        // Only slots of complete timetables stay allocated. Partial ones are freed once their
        // subtree is done.
        if (position + 1 != positions)
            c.arena.release(slot);
        c.tracker.CompleteSubtask();
    }
    c.tracker.EndSubtasks();
}

} // namespace

reference_run run_reference_generation(const std::vector<const detail::search_space*>& spaces,
                                       const std::vector<std::uint64_t>& limits,
                                       const detail::ProgressIndicator& indicator,
                                       detail::generation_stats_tracker& stats, std::uint64_t storage_budget) {
    reference_run run;
    tracker_type tracker{vorel::mediator::EfficientProgressIndicator(indicator)};
    tracker.BeginSubtasks(static_cast<unsigned>(spaces.size()));
    std::uint64_t stored_bytes = 0;
    for (std::size_t s = 0; s < spaces.size(); ++s) {
        const auto& space = *spaces[s];
        // Each space gets an equal share of what earlier spaces left. Example: a budget of 602
        // over three spaces gives the first 200 bytes (100 timetables of 2 bytes). The second gets
        // 402 / 2 = 201 and uses 3. The third gets 399, which is 199 timetables.
        const std::uint64_t left = storage_budget > stored_bytes ? storage_budget - stored_bytes : 0;
        const std::uint64_t share = left / (spaces.size() - s);
        context c{space, tracker, stats, plain_arena(space.width), limits[s],
                  space.width == 0 ? detail::unlimited : share / space.width};
        const auto root = c.arena.acquire();
        // With no positions, the root slot is itself the one complete timetable. It is kept only
        // if may_store allows it, and search at position 0 then just counts it.
        if (space.values.empty()) {
            if (may_store(c))
                search(c, 0, root);
            else
                c.arena.release(root);
        } else {
            search(c, 0, root);
            // The root's released slot becomes the hole that compaction fills with the last leaf.
            c.arena.release(root);
        }
        c.arena.compact();
        if (c.result == search_result::budget_reached)
            stats.set_storage_budget_reached();
        run.storage.push_back(c.arena.take());
        // Stored bytes are counted after compaction, from the number of timetables actually kept.
        stored_bytes += run.storage.back().size() * space.width;
        run.results.push_back(c.result);
        tracker.CompleteSubtask();
        run.progress.push_back(tracker.progress());
    }
    tracker.EndSubtasks();
    return run;
}

} // namespace kestrix::test
