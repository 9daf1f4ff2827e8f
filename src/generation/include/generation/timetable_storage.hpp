#pragma once
// The slots of one configuration's packed timetables.

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrix::detail {

/// Unmaps a block of a timetable_storage.
struct timetable_block_deleter {
    std::size_t bytes = 0;
    void operator()(std::uint8_t* block) const;
};

/// An arena of slots of width bytes, in blocks of 2^19 slots. A block never
/// moves once allocated: a search holds slot indices of every level while it
/// acquires more. Released slots go to a LIFO free list unless they are the
/// last used slot; compact() then moves the last timetables into the freed
/// slots so that the used slots are dense. A stored timetable costs its width
/// and nothing more, apart from the unused part of the last block: blocks are
/// mapped straight from the system, which commits their pages only when
/// they are first written and takes them back when a block is freed.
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
        next_unused();
        return end_++;
    }

    /// For storing a timetable: acquires a slot and returns its address. The
    /// next unused slot is followed by at least block_slack writable bytes,
    /// so a timetable stored there may be written with whole words; appended
    /// is set in that case, and the slot is then the last used one.
    std::uint8_t* acquire_for_writing(bool& appended) {
        if (!free_.empty()) {
            appended = false;
            const auto index = free_.back();
            free_.pop_back();
            return slot(index);
        }
        appended = true;
        std::uint8_t* address = next_unused();
        ++end_;
        return address;
    }

    /// Gives a slot back: the end moves back when it is the last used slot
    /// (an emptied block is given back), otherwise it joins the free list.
    void release(std::uint64_t index) {
        if (index + 1 == end_) [[unlikely]]
            release_last();
        else
            free_.push_back(index);
    }

    /// The free list holds exactly count slots, none of them the last used
    /// one: count nested acquisitions take them, whatever is acquired inside
    /// those comes from the end, and releasing them again in reverse order
    /// puts them back, so that the list is as before.
    bool free_slots_inside(std::size_t count) const {
        if (free_.size() != count)
            return false;
        for (const auto index : free_)
            if (index + 1 >= end_)
                return false;
        return true;
    }

    /// Consecutive unused slots from the next one on, within its block, for
    /// storing timetables while the free list is empty: the address of the
    /// next unused slot and how many slots there are (at least one). Each
    /// slot may be written with whole words (block_slack).
    std::uint8_t* unused_run(std::uint64_t& room) {
        if (room_ == 0)
            refill();
        room = room_;
        return cursor_;
    }
    /// count slots of the run from unused_run() are now used.
    void use_run(std::uint64_t count) {
        cursor_ += count * width_;
        room_ -= count;
        end_ += count;
    }

    /// Drops free slots from the end, then repeatedly moves the last used
    /// slot into the most recently freed one. Afterwards the free list is
    /// empty and every used slot holds a timetable.
    void compact();

    std::size_t free_slots() const { return free_.size(); }
    bool has_free_slots() const { return !free_.empty(); }

    /// Bytes the arena has allocated for its blocks.
    std::uint64_t allocated_bytes() const;

    /// Capacity for the free list of a search over positions positions: it
    /// never holds more than the partial timetables of one path of the
    /// search and the root.
    void reserve_free_slots(std::size_t positions) { free_.reserve(positions + 2); }

private:
    using block_pointer = std::unique_ptr<std::uint8_t[], timetable_block_deleter>;

    /// The address of slot end_, about to be used; keeps a cursor so that
    /// consecutive slots cost one addition each.
    std::uint8_t* next_unused() {
        if (room_ == 0)
            refill();
        std::uint8_t* address = cursor_;
        cursor_ += width_;
        --room_;
        return address;
    }
    void refill();
    void release_last();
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
    /// Slot end_ and the unused slots after it in its block (room_ of them,
    /// 0 when the cursor must be recomputed).
    std::uint8_t* cursor_ = nullptr;
    std::uint64_t room_ = 0;
};

} // namespace kestrix::detail
