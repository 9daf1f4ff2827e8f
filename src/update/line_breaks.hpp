#pragma once
// Text files published on the website may have been written with "\r\n"
// line ends; the data directory holds them with "\n".

#include <string>
#include <string_view>

namespace kestrix::detail {

/// text with every "\r\n" pair turned into "\n"; a lone "\r" stays.
inline std::string with_unix_line_breaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            result.push_back(text[i]);
    return result;
}

} // namespace kestrix::detail
