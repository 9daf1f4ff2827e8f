#include "department_links.hpp"

namespace kestrix::detail {

std::set<std::string> department_links(std::string_view page, bool optional_quotes) {
    static constexpr std::string_view opening = "<li><a href=";
    std::set<std::string> links;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = page.find(opening, from);
        if (at == std::string_view::npos)
            break;
        std::size_t begin = at + opening.size();
        const std::size_t close = page.find('>', begin);
        if (close == std::string_view::npos)
            break; // no later link can be closed either
        std::size_t end = close;
        if (optional_quotes) {
            if (begin < close && page[begin] == '"')
                ++begin;
            // The shortest target: a quote before the ">" ends it first.
            if (end > begin && page[end - 1] == '"')
                --end;
        }
        links.emplace(page.substr(begin, end - begin));
        from = close + 1;
    }
    return links;
}

} // namespace kestrix::detail
