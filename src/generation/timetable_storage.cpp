/*
 * Manages the memory blocks of the timetable slot arena. Each block is an anonymous private
 * mapping of block_slots slots plus slack bytes. A block emptied by moving the end back is kept as
 * a single spare and reused before any new mapping. Compaction fills freed slots from the end and
 * then trims both blocks and spare.
 */
#include "generation/timetable_storage.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace kestrix::detail {

void timetable_block_deleter::operator()(std::uint8_t* block) const { ::munmap(block, bytes); }

// Points cursor_ at slot end_ and sets room_ to the slots left in its block: an end_ of 2^19 + 5
// gives block 1, offset 5, room 2^19 − 5.
void timetable_storage::refill() {
    add_block();
    const auto offset = end_ & (block_slots - 1);
    cursor_ = blocks_[end_ >> block_shift].get() + offset * width_;
    room_ = block_slots - offset;
}

void timetable_storage::release_last() {
    --end_;
    // A zero room makes the next store call refill before writing.
    room_ = 0;
    if ((end_ & (block_slots - 1)) == 0)
        drop_block();
}

// Does nothing when the block holding slot end_ already exists.
void timetable_storage::add_block() {
    if (blocks_.size() > (end_ >> block_shift))
        return;
    if (spare_) {
        blocks_.push_back(std::move(spare_));
        return;
    }
    const std::size_t bytes = block_slots * width_ + block_slack;
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    block_pointer block(static_cast<std::uint8_t*>(memory), timetable_block_deleter{bytes});
    blocks_.push_back(std::move(block));
}

void timetable_storage::drop_block() {
    // Only a block past the one slot end_ falls in is given up: at end_ = 2^19 with two blocks,
    // block 1 becomes the spare.
    if (blocks_.size() <= (end_ >> block_shift))
        return;
    spare_ = std::move(blocks_.back());
    blocks_.pop_back();
}

void timetable_storage::drop_free_tail() {
    // Each step searches the whole free list, removing free slots from the end until the last slot
    // is a used one.
    while (end_ > 0) {
        const auto last = std::find(free_.begin(), free_.end(), end_ - 1);
        if (last == free_.end())
            return;
        free_.erase(last);
        --end_;
    }
}

void timetable_storage::compact() {
    drop_free_tail();
    while (!free_.empty()) {
        const auto target = free_.back();
        free_.pop_back();
        if (target != end_ - 1)
            std::memcpy(slot(target), slot(end_ - 1), width_);
        --end_;
        drop_free_tail();
    }
    // Keeps ceil(end_ / block_slots) blocks and frees the spare, so allocated_bytes then counts
    // only those blocks.
    blocks_.resize((end_ + block_slots - 1) >> block_shift);
    spare_.reset();
    room_ = 0;
    free_.shrink_to_fit();
}

std::uint64_t timetable_storage::allocated_bytes() const {
    return (blocks_.size() + (spare_ ? 1 : 0)) * (block_slots * width_ + block_slack);
}

} // namespace kestrix::detail
