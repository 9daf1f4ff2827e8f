#pragma once
// The tokens of a stream as short texts ("code CHM247H1F", "section L0101")
// for readable comparisons in the parser tests.

#include "inventory/inventory_token_stream.hpp"

#include <string>
#include <vector>

namespace kestrix::test {

inline std::vector<std::string> token_texts(const detail::inventory_token_stream& stream) {
    static const char* const kinds[] = {"code", "title", "section", "instructor", "timeslots"};
    std::vector<std::string> texts;
    for (const auto& [kind, text] : stream.tokens())
        texts.push_back(std::string(kinds[static_cast<int>(kind)]) + " " + text);
    return texts;
}

} // namespace kestrix::test
