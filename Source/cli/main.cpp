#include "program_info.hpp"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    using kestrix::detail::program_version_text;
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "kestrix-cli " << program_version_text() << '\n';
        return 0;
    }
    std::cerr << "Usage: kestrix-cli --version\n";
    return 2;
}
