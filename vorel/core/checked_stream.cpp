#include "vorel/core/checked_stream.hpp"

#include "vorel/core/error.hpp"

#include <cerrno>
#include <cstring>

namespace vorel::mediator {

namespace {

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// errno after a failed stream operation usually names the cause (ENOSPC,
// EFBIG, EIO); streams do not promise it, hence the general fallback.
std::string errno_reason(int saved_errno) {
    return saved_errno != 0 ? std::string(std::strerror(saved_errno))
                            : std::string("The data could not be written completely");
}

} // namespace

ifstream::ifstream(const std::filesystem::path& path, std::ios_base::openmode mode)
    : std::ifstream(path, mode | std::ios_base::in), path_(path) {
    if (!is_open())
        throw error_t("Failed to open file " + quoted(path_), "unknown", "ifstream");
}

void ifstream::check_read() const {
    if (bad())
        throw error_t("Failed to read file " + quoted(path_), "unknown", "ifstream");
}

ofstream::ofstream(const std::filesystem::path& path, std::ios_base::openmode mode)
    : std::ofstream(path, mode | std::ios_base::out), path_(path) {
    if (!is_open())
        throw error_t("Failed to open file " + quoted(path_), "unknown", "ofstream");
}

void ofstream::close_checked() {
    // A write that failed earlier left its errno behind, unless something
    // else ran since; otherwise watch the final flush.
    if (!fail())
        errno = 0;
    flush();
    const bool written = !fail();
    int saved_errno = errno;
    close();
    if (saved_errno == 0)
        saved_errno = errno;
    if (!written || fail())
        throw error_t("Failed to write file " + quoted(path_), errno_reason(saved_errno), "ofstream");
}

} // namespace vorel::mediator
