#pragma once
// The slots of one configuration's packed timetables.

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrix::detail {

/// An arena of slots of width bytes, in blocks of 2^19 slots. A block never
/// moves once allocated: a search holds slot indices of every level while it
/// acquires more. Released slots go to a LIFO free list unless they are the
/// last used slot; compact() then moves the last timetables into the freed
/// slots so that the used slots are dense. A stored timetable costs its width
/// and nothing more, apart from the unused part of the last block (whose
/// untouched pages the system does not commit).
class timetable_storage {
public:
    static constexpr unsigned block_shift = 19;
    static constexpr std::uint64_t block_slots = std::uint64_t{1} << block_shift;
    /// Bytes allocated past the end of every block, so that a search may
    /// store a whole word at the last slot.
    static constexpr unsigned block_slack = 32;

    explicit timetable_storage(unsigned width = 0) : width_(width) {}

    unsigned width() const { return width_; }

    /// Used slots: the stored timetables once the storage is compact.
    std::uint64_t size() const { return end_; }

    const std::uint8_t* operator[](std::uint64_t index) const {
        return blocks_[index >> block_shift].get() + (index & (block_slots - 1)) * width_;
    }
    std::uint8_t* slot(std::uint64_t index) {
        return blocks_[index >> block_shift].get() + (index & (block_slots - 1)) * width_;
    }

    /// The last released slot, or else the next unused one. Its bytes are
    /// whatever they were.
    std::uint64_t acquire() {
        if (!free_.empty()) {
            const auto index = free_.back();
            free_.pop_back();
            return index;
        }
        if ((end_ & (block_slots - 1)) == 0)
            add_block();
        return end_++;
    }

    /// Gives a slot back: the end moves back when it is the last used slot
    /// (an emptied block is given back), otherwise it joins the free list.
    void release(std::uint64_t index) {
        if (index + 1 == end_) {
            --end_;
            if ((end_ & (block_slots - 1)) == 0)
                drop_block();
        } else {
            free_.push_back(index);
        }
    }

    /// Drops free slots from the end, then repeatedly moves the last used
    /// slot into the most recently freed one. Afterwards the free list is
    /// empty and every used slot holds a timetable.
    void compact();

    std::size_t free_slots() const { return free_.size(); }
    bool has_free_slots() const { return !free_.empty(); }

    /// Bytes the arena has allocated for its blocks.
    std::uint64_t allocated_bytes() const;

    /// For a search storing timetables at the end while the free list is
    /// empty: the address of the next unused slot, which is about to be used,
    /// and how many unused slots follow it in its block (including it).
    std::uint8_t* end_slot(std::uint64_t& room) {
        if ((end_ & (block_slots - 1)) == 0)
            add_block();
        room = block_slots - (end_ & (block_slots - 1));
        return slot(end_);
    }
    /// count slots from end_slot() on are now used.
    void advance_end(std::uint64_t count) { end_ += count; }

private:
    struct block_deleter {
        void operator()(std::uint8_t* block) const;
    };
    using block_pointer = std::unique_ptr<std::uint8_t[], block_deleter>;

    /// Makes sure the block that slot end_ starts exists.
    void add_block();
    /// The block after the last used slot became empty.
    void drop_block();
    void drop_free_tail();

    unsigned width_;
    std::vector<block_pointer> blocks_;
    /// An emptied block kept for the next add_block(): a search whose end
    /// moves back and forth across a block boundary allocates it once.
    block_pointer spare_;
    std::uint64_t end_ = 0;
    std::vector<std::uint64_t> free_;
};

} // namespace kestrix::detail
