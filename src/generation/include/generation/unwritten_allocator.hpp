#pragma once
// Allocation for arrays that are written whole after they grow.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kestrix::detail {

/// An allocator that leaves the new values of a growing container
/// unwritten: the sorter writes every score record and display order entry
/// it makes room for, and zeroing hundreds of megabytes first would cost a
/// pass over them.
template <typename T>
struct unwritten_allocator : std::allocator<T> {
    unwritten_allocator() = default;
    template <typename U>
    unwritten_allocator(const unwritten_allocator<U>&) noexcept {}
    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

} // namespace kestrix::detail
