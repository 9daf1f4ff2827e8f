#pragma once
// File streams that refuse to exist unopened, and that turn a failed read or
// write into an error_t instead of a silently short file.

#include <filesystem>
#include <fstream>
#include <string>

namespace vorel::mediator {

class ifstream : public std::ifstream {
public:
    /// Opens path with mode | in; throws error_t "Failed to open file '<path>'"
    /// (source "ifstream") when it cannot be opened.
    explicit ifstream(const std::filesystem::path& path,
                      std::ios_base::openmode mode = std::ios_base::in);

    /// Call after reading: throws error_t "Failed to read file '<path>'"
    /// (source "ifstream") when the stream went bad (an I/O error, as opposed
    /// to reaching the end of the file).
    void check_read() const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class ofstream : public std::ofstream {
public:
    /// Opens path with mode | out; throws error_t "Failed to open file '<path>'"
    /// (source "ofstream") when it cannot be opened.
    explicit ofstream(const std::filesystem::path& path,
                      std::ios_base::openmode mode = std::ios_base::out);

    /// Flushes and closes the file; throws error_t "Failed to write file
    /// '<path>'" (source "ofstream") when any write failed, for example on a
    /// full disk. A stream destroyed without close_checked() closes silently.
    void close_checked();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace vorel::mediator
