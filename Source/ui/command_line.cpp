/*
 * Keeps one process-wide copy of argv as strings, filled by RememberArguments and read back by
 * reference.
 */
#include "command_line.hpp"

namespace kestrix::ui {

namespace {
std::optional<std::vector<std::string>> remembered;
}

void RememberArguments(int argc, char** argv) { remembered.emplace(argv, argv + argc); }

const std::optional<std::vector<std::string>>& RememberedArguments() { return remembered; }

} // namespace kestrix::ui
