#include "generation/timetable_storage.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kestrix::detail {

void timetable_storage::block_deleter::operator()(std::uint8_t* block) const { std::free(block); }

void timetable_storage::add_block() {
    if (blocks_.size() > (end_ >> block_shift))
        return;
    if (spare_) {
        blocks_.push_back(std::move(spare_));
        return;
    }
    // malloc, not new[]: a block this large is mapped on demand, so its
    // pages cost memory only once a timetable is written into them.
    auto* memory = static_cast<std::uint8_t*>(std::malloc(block_slots * width_ + block_slack));
    if (memory == nullptr)
        throw std::bad_alloc();
    block_pointer block(memory);
    blocks_.push_back(std::move(block));
}

void timetable_storage::drop_block() {
    if (blocks_.size() <= (end_ >> block_shift))
        return;
    spare_ = std::move(blocks_.back());
    blocks_.pop_back();
}

void timetable_storage::drop_free_tail() {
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
    blocks_.resize((end_ + block_slots - 1) >> block_shift);
    spare_.reset();
    free_.shrink_to_fit();
}

std::uint64_t timetable_storage::allocated_bytes() const {
    return (blocks_.size() + (spare_ ? 1 : 0)) * (block_slots * width_ + block_slack);
}

} // namespace kestrix::detail
