#include "vorel/core/atomic_file.hpp"

#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/path_helpers.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vorel::mediator {

namespace {

void fsync_path(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int saved = errno;
        if (fd >= 0)
            ::close(fd);
        throw error_t("Failed to write file '" + path.string() + "'", std::strerror(saved), "ofstream");
    }
    ::close(fd);
}

// A name beside target that no other writer in this or another process uses.
fs::path temporary_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        fs::path candidate = target;
        candidate += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
}

} // namespace

void sync_to_disk(const fs::path& file) {
    fsync_path(file, O_RDONLY);
    fs::path parent = fs::absolute(file).parent_path();
    fsync_path(parent, O_RDONLY | O_DIRECTORY);
}

void write_file_atomically(const fs::path& target, const std::function<void(std::ostream&)>& write,
                           std::ios_base::openmode mode) {
    const fs::path temporary = temporary_name(target);
    try {
        try {
            ofstream out(temporary, mode | std::ios_base::trunc);
            write(out);
            out.close_checked();
        } catch (const error_t& e) {
            // Report the file the caller asked for, not the temporary one.
            if (e.source() != "ofstream")
                throw;
            const bool opening = e.message().rfind("Failed to open", 0) == 0;
            throw error_t((opening ? "Failed to open file '" : "Failed to write file '") + target.string() + "'",
                          e.reason(), "ofstream");
        }
        sync_to_disk(temporary);
        move_file(temporary, target, true, true);
        fsync_path(fs::absolute(target).parent_path(), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

} // namespace vorel::mediator
