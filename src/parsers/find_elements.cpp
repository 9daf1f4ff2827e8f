#include "find_elements.hpp"

#include <cstring>

namespace kestrix::detail {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(std::string_view text, std::size_t at, std::string_view lowered) {
    if (text.size() - at < lowered.size())
        return false;
    for (std::size_t i = 0; i < lowered.size(); ++i)
        if (lower(text[at + i]) != lowered[i])
            return false;
    return true;
}

/// Position of the first "<" + lowered at or after from, or npos. Every '<'
/// is looked at once, so repeated calls with growing from stay linear.
std::size_t find_opening(std::string_view text, std::size_t from, std::string_view lowered) {
    while (from < text.size()) {
        const void* found = std::memchr(text.data() + from, '<', text.size() - from);
        if (found == nullptr)
            return std::string_view::npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (equal_ignoring_case(text, at + 1, lowered))
            return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = lower(c);
    return result;
}

} // namespace

std::vector<std::string_view> find_elements(std::string_view text, std::string_view tag) {
    const std::string name = lowered(tag);
    const std::string closing = "/" + name + ">";
    std::vector<std::string_view> elements;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = find_opening(text, from, name);
        if (open == std::string_view::npos)
            break;
        // The closing tag is searched only after the whole opening prefix. If
        // there is none, no later opening can have one either.
        const std::size_t close = find_opening(text, open + 1 + name.size(), closing);
        if (close == std::string_view::npos)
            break;
        const std::size_t end = close + 1 + closing.size();
        elements.push_back(text.substr(open, end - open));
        from = end;
    }
    return elements;
}

} // namespace kestrix::detail
