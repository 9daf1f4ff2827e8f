// decode_cell and clean_cell on arbitrary bytes: no crash, no growth, and no
// tag opener survives decoding. The first byte picks the function(s).
#include "parsers/cell_text.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string cell = input;
    const unsigned choice = data[0] % 3;
    if (choice != 1) {
        kestrix::detail::decode_cell(cell);
        if (cell.size() > input.size() || cell.find('<') != std::string::npos)
            std::abort();
    }
    if (choice != 0) {
        const std::size_t before = cell.size();
        kestrix::detail::clean_cell(cell);
        if (cell.size() > before)
            std::abort();
    }
    return 0;
}
