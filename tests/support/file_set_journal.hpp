#pragma once
// The journal of an interrupted replacement of files, in the format a commit
// writes (vorel/core/file_set_replacement.cpp): the header, the number of
// entries, then each staged path and target path as its length and its
// bytes. Tests lay out what a killed commit leaves behind with it.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kestrix::test {

inline std::string file_set_journal(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& entries) {
    std::string journal = "file set replacement 1\n" + std::to_string(entries.size()) + "\n";
    for (const auto& [staged, target] : entries)
        for (const auto& path : {staged.string(), target.string()})
            journal += std::to_string(path.size()) + "\n" + path + "\n";
    return journal + "end\n";
}

} // namespace kestrix::test
