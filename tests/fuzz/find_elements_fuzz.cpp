// find_elements against a plain quadratic reference on the same input. The
// first byte chooses the tag (a few real ones and a raw piece of the input).
#include "parsers/find_elements.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool equal_at(std::string_view text, std::size_t at, std::string_view pattern) {
    if (at > text.size() || text.size() - at < pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
            std::tolower(static_cast<unsigned char>(pattern[i])))
            return false;
    return true;
}

// Leftmost start, then the shortest end: what a lazy regular expression finds.
std::vector<std::string_view> reference(std::string_view text, std::string_view tag) {
    const std::string opening = "<" + std::string(tag);
    const std::string closing = "</" + std::string(tag) + ">";
    std::vector<std::string_view> found;
    std::size_t from = 0;
    while (from <= text.size()) {
        bool matched = false;
        for (std::size_t start = from; start < text.size() && !matched; ++start) {
            if (!equal_at(text, start, opening))
                continue;
            for (std::size_t end = start + opening.size(); end < text.size(); ++end) {
                if (equal_at(text, end, closing)) {
                    found.push_back(text.substr(start, end + closing.size() - start));
                    from = end + closing.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            break;
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    static constexpr std::string_view tags[] = {"td", "tr", "table", "TD", "", "a"};
    std::string_view tag;
    const unsigned choice = data[0] % 8;
    if (choice < 6) {
        tag = tags[choice];
    } else {
        // A tag taken from the text itself, at most three bytes long.
        const std::size_t length = std::min<std::size_t>(text.size(), data[0] % 4);
        tag = text.substr(0, length);
    }
    const auto found = kestrix::detail::find_elements(text, tag);
    if (found != reference(text, tag))
        std::abort();
    return 0;
}
