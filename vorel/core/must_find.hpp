#pragma once
// Lookups that turn a missing key into an error_t instead of an end iterator.

#include "vorel/core/error.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace vorel::mediator {

/// The element stored under key: the mapped value of a map, the element
/// itself of a set. Throws error_t (source "must_find") with the given
/// message when the key is absent.
template <typename Container, typename Key>
decltype(auto) must_find(Container& container, const Key& key, const std::string& message) {
    auto it = container.find(key);
    if (it == container.end())
        throw error_t(message, "unknown", "must_find");
    if constexpr (requires { typename std::remove_cvref_t<Container>::mapped_type; })
        return (it->second);
    else
        return (*it);
}

/// The first element of range for which pred holds. Throws error_t (source
/// "must_find_if") with the given message when there is none.
template <typename Range, typename Predicate>
decltype(auto) must_find_if(Range& range, Predicate pred, const std::string& message) {
    auto it = std::find_if(std::begin(range), std::end(range), pred);
    if (it == std::end(range))
        throw error_t(message, "unknown", "must_find_if");
    return (*it);
}

} // namespace vorel::mediator
