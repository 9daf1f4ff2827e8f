/*
 * Loads the alternate-week exception codes as a set, one entry per line.
 */
#include "alternate_week_exceptions.hpp"

#include "vorel/core/checked_stream.hpp"

#include <string>

namespace kestrix::detail {

std::set<std::string, std::less<>> read_alternate_week_exceptions(const std::filesystem::path& path) {
    vorel::mediator::ifstream in(path, std::ios_base::binary);
    std::set<std::string, std::less<>> codes;
    std::string line;
    // Every line, an empty one included, becomes an entry; duplicates collapse in the set.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        codes.insert(line);
    }
    // Read errors surface only after the loop has consumed the whole file.
    in.check_read();
    return codes;
}

} // namespace kestrix::detail
