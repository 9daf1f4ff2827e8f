// Fuzz entry point: any bytes as the text of an inventory file. Reading either
// fails with an error_t or gives data that prints and reads back to exactly
// the same data.
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"
#include "vorel/core/error.hpp"

#include "core/inventory/inventory_dump.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace kestrix::detail;

// A data directory holding only an exceptions file, shared by every input.
const fs::path& data_directory() {
    static const fs::path dir = [] {
        auto path = fs::temp_directory_path() / ("kestrix-fuzz-inventory-" + std::to_string(::getpid()));
        fs::create_directories(path);
        std::ofstream(path / "altwkexcept.txt") << "CHM299H1Y\nABC100H1F\r\n";
        return path;
    }();
    return dir;
}

struct remove_at_exit {
    ~remove_at_exit() {
        std::error_code ignored;
        fs::remove_all(data_directory(), ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static remove_at_exit cleanup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    inventory first("first.txt", data_directory(), std::make_shared<engineering_faculty_logic>());
    try {
        std::istringstream in(text);
        first.load(in);
    } catch (const vorel::mediator::error_t&) {
        return 0;
    }
    std::ostringstream printed;
    first.print(printed);
    inventory second("second.txt", data_directory(), std::make_shared<engineering_faculty_logic>());
    try {
        std::istringstream in(printed.str());
        second.load(in);
    } catch (const vorel::mediator::error_t& e) {
        std::cerr << "printed inventory does not read back: " << e.what() << printed.str();
        std::abort();
    }
    std::ostringstream reprinted;
    second.print(reprinted);
    if (kestrix::detail::test::dump(first) != kestrix::detail::test::dump(second) ||
        printed.str() != reprinted.str()) {
        std::cerr << "round trip changed the data:\n"
                  << kestrix::detail::test::dump(first) << "---\n"
                  << kestrix::detail::test::dump(second);
        std::abort();
    }
    return 0;
}
