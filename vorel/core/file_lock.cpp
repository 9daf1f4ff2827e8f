/*
 * Takes a shared or exclusive flock on a file by retrying a non-blocking attempt until a deadline,
 * and keeps the descriptor in a move-only owner. Closing that descriptor releases the lock, so
 * destruction, move assignment and release all end in one close and leave fd_ at -1.
 */
#include "vorel/core/file_lock.hpp"

#include "vorel/core/error.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace vorel::mediator {

namespace {

constexpr auto retry_interval = std::chrono::milliseconds(20);

} // namespace

std::optional<file_lock> file_lock::acquire(const std::filesystem::path& path, kind wanted,
                                            std::chrono::milliseconds patience, bool create) {
    // flock does not care how the file is open: a directory opened for
    // reading can be locked exclusively.
    const int fd = create ? ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666)
                          : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw error_t("Unable to open " + path.string() + " to lock it", std::strerror(errno), "file_lock");
    // Wrapped at once, so a throw from the loop below closes the descriptor through the
    // destructor.
    file_lock lock(fd);
    // With LOCK_NB each try returns at once; the waiting is done by the loop, bounded by patience.
    const int operation = (wanted == kind::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd, operation) == 0)
            return lock;
        // EWOULDBLOCK means another holder and EINTR a signal; both are tried again, and any other
        // error is thrown.
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw error_t("Unable to lock " + path.string(), std::strerror(errno), "file_lock");
        // Checked only after a failed try, so a patience of zero still makes exactly one attempt.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(retry_interval);
    }
}

// The source gives up its descriptor, so only one object closes it.
file_lock::file_lock(file_lock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

file_lock& file_lock::operator=(file_lock&& other) noexcept {
    if (this != &other) {
        // The lock held here is released before the other's is taken over.
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

file_lock::~file_lock() { release(); }

void file_lock::release() {
    // Closing the last descriptor of the description releases its lock.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace vorel::mediator
