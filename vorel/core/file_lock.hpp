#pragma once
// Advisory locks between processes (and threads) that share a directory:
// flock(2) locks on a file or on a directory itself, each held through an
// open file description of its own. Two holders exclude each other whether
// they live in two processes or in one, and a lock goes away with its
// holder, even one that is killed.

#include <chrono>
#include <filesystem>
#include <optional>

namespace vorel::mediator {

class file_lock {
public:
    enum class kind { shared, exclusive };

    /// Takes the lock of path (a file, created when missing if create is
    /// set, or a directory), waiting up to patience (trying again every
    /// 20 ms) while another holder keeps it. Returns nothing when the time
    /// runs out. Throws error_t (source "file_lock") when path cannot be
    /// opened.
    static std::optional<file_lock> acquire(const std::filesystem::path& path, kind wanted,
                                            std::chrono::milliseconds patience, bool create);

    file_lock(file_lock&& other) noexcept;
    file_lock& operator=(file_lock&& other) noexcept;
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;
    /// Releases the lock.
    ~file_lock();

private:
    explicit file_lock(int fd) : fd_(fd) {}
    void release();

    int fd_ = -1;
};

} // namespace vorel::mediator
