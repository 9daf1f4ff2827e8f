// A faculty page table of arbitrary bytes through the whole row pipeline and
// a parser's grammar: the only failures allowed are the program's own errors.
// The first byte picks the grammar: Arts and Science department table,
// seminar table, or Engineering table.
#include "inventory/inventory_token_stream.hpp"
#include "parsers/artsci_fall_winter_parser.hpp"
#include "parsers/engineering_parser.hpp"
#include "parsers/table_rows.hpp"
#include "vorel/core/error.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

const kestrix::detail::ArtsciFallWinterParser artsci;
const kestrix::detail::EngineeringParser engineering;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto rows = kestrix::detail::read_table(page);
    kestrix::detail::inventory_token_stream stream;
    // Each input is a parse of its own: nothing remembered from the last one.
    kestrix::detail::parse_context context;
    try {
        switch (data[0] % 3) {
        case 0:
            artsci.parse_table("chm.html", rows, stream, context);
            break;
        case 1:
            artsci.parse_table("assem.html", rows, stream, context);
            break;
        default:
            engineering.parse_table("Department 1", rows, stream, context);
            break;
        }
        stream.close_activity();
    } catch (const vorel::mediator::error_t&) {
    }
    return 0;
}
