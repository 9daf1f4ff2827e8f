/*
 * Saves a file by writing a uniquely named temporary file beside its resolved target, flushing it,
 * copying over the old file's mode and owner, and renaming it into place, so the target never
 * holds half-written content. write_file_atomically drives the sequence. resolve_save_target
 * follows symbolic links, and check_save_target refuses non-regular files both before writing and
 * again just before the rename. write_temporary_beside creates, fills and syncs the temporary
 * file, and sync_directory flushes the directory after the rename. Every failure up to the rename
 * removes the temporary file; temporary files left by processes that have ended are found by their
 * name and cleared by remove_stale_temporaries.
 */
#include "vorel/core/atomic_file.hpp"

#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/path_helpers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace vorel::mediator {

namespace {

// Counts links followed, not paths looked at: a chain of exactly 40 links still resolves, and the
// error comes only when the 40th link leads to yet another link.
constexpr int max_link_hops = 40;
// Goes between the target name and the process id, so a temporary file for notes.txt looks like
// notes.txt.tmp-1234-0; is_temporary_name parses the same form back.
constexpr const char* temporary_marker = ".tmp-";

// Opens with the caller's flags only to get a descriptor for fsync; errno is saved before close
// can change it, so the reason names the open or fsync failure.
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

fs::path directory_of(const fs::path& file) {
    const fs::path parent = file.parent_path();
    // A bare file name has an empty parent; "." stands for the current directory so open and fsync
    // still get a usable path.
    return parent.empty() ? fs::path(".") : parent;
}

std::string what_is_there(mode_t mode) {
    if (S_ISDIR(mode))
        return "It is a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "It is a device";
    if (S_ISFIFO(mode))
        return "It is a named pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "It is a socket";
    return "It is not a regular file";
}

bool all_digits(std::string_view text) {
    // Empty text is rejected, so a doubled or trailing dash cannot pass as a process id or
    // counter.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool process_running(long process) {
    // Signal 0 only tests for existence: success, or EPERM (the process exists but may not be
    // signalled), both count as running.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

} // namespace

fs::path resolve_save_target(const fs::path& path) {
    fs::path current = path;
    for (int hops = 0;; ++hops) {
        struct stat status {};
        // lstat does not follow the link, so each step looks at one link; a path that is no link,
        // or cannot be examined at all, ends the walk and becomes the target.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        if (hops == max_link_hops)
            throw error_t("Unable to save file '" + path.string() + "'", "Too many levels of symbolic links",
                          "check_save_target");
        std::error_code error;
        const fs::path link = fs::read_symlink(current, error);
        if (error)
            throw error_t("Unable to save file '" + path.string() + "'", error.message(), "check_save_target");
        // A relative link is taken from the link's own directory: dir/a pointing at b gives dir/b,
        // not b under the working directory.
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
}

void check_save_target(const fs::path& resolved, const fs::path& named) {
    struct stat status {};
    if (::lstat(resolved.c_str(), &status) != 0) {
        // A missing target is accepted: the save will create it.
        if (errno == ENOENT)
            return;
        throw error_t("Unable to save file '" + named.string() + "'", std::strerror(errno), "check_save_target");
    }
    if (!S_ISREG(status.st_mode))
        throw error_t("Unable to save file '" + named.string() + "'",
                      what_is_there(status.st_mode) + ", not a regular file: only regular files are saved over",
                      "check_save_target");
}

fs::path create_temporary_beside(const fs::path& target) {
    // Shared by all threads; together with the process id it keeps candidate names apart across
    // threads and processes.
    static std::atomic<unsigned long> counter{0};
    for (;;) {
        fs::path candidate = target;
        candidate += temporary_marker + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL with O_NOFOLLOW makes creation fail on any existing name, a link included, so
        // nothing already there is opened or reused.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // Only a name clash retries with the next counter value; any other error ends the attempt.
        if (errno != EEXIST)
            throw error_t("Failed to open file '" + target.string() + "'", "unknown", "ofstream");
    }
}

void keep_attributes_of(const fs::path& original, const fs::path& file) {
    struct stat status {};
    // stat follows links; a missing original means a new file, which keeps the mode it was created
    // with.
    if (::stat(original.c_str(), &status) != 0)
        return;
    // The owner first: changing it may clear the set-id bits set below. Only
    // a privileged process may give a file away; the group alone may still
    // be allowed.
    if (::chown(file.c_str(), status.st_uid, status.st_gid) != 0) {
        // uid -1 leaves the owner unchanged and changes only the group; this result is ignored
        // either way.
        const int group_only = ::chown(file.c_str(), static_cast<uid_t>(-1), status.st_gid);
        static_cast<void>(group_only); // a file of this process's group is as good
    }
    // The mask keeps the permission, set-id and sticky bits and drops the file-type bits of
    // st_mode.
    if (::chmod(file.c_str(), status.st_mode & 07777) != 0)
        throw error_t("Failed to write file '" + file.string() + "'", std::strerror(errno), "ofstream");
}

void sync_file(const fs::path& file) { fsync_path(file, O_RDONLY); }

void sync_directory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::fsync(fd) == 0) {
        ::close(fd);
        return;
    }
    const int saved = errno;
    if (fd >= 0)
        ::close(fd);
    // A file system that cannot flush a directory by itself (some network
    // and user-space ones) says so; there is nothing more to do there.
    if (fd >= 0 && (saved == EINVAL || saved == ENOTSUP || saved == ENOSYS))
        return;
    throw error_t("Failed to write file '" + directory.string() + "'", std::strerror(saved), "ofstream");
}

void sync_to_disk(const fs::path& file) {
    sync_file(file);
    // Made absolute first, so the parent names a real directory even for a bare file name.
    sync_directory(directory_of(fs::absolute(file)));
}

fs::path write_temporary_beside(const fs::path& resolved, const fs::path& named,
                               const std::function<void(std::ostream&)>& write, std::ios_base::openmode mode) {
    const fs::path temporary = create_temporary_beside(resolved);
    try {
        try {
            ofstream out(temporary, mode | std::ios_base::trunc);
            write(out);
            // Turns a failed write or final flush, such as on a full disk, into error_t instead of
            // leaving a short temporary file.
            out.close_checked();
        } catch (const error_t& e) {
            // Report the file the caller asked for, not the temporary one.
            if (e.source() != "ofstream")
                throw;
            // rfind at position 0 is a prefix test; it keeps the open-or-write distinction in the
            // rewritten message.
            const bool opening = e.message().rfind("Failed to open", 0) == 0;
            throw error_t((opening ? "Failed to open file '" : "Failed to write file '") + named.string() + "'",
                          e.reason(), "ofstream");
        }
        // Attributes are set before the sync, so the flushed file already carries the original's
        // mode and owner when it is renamed.
        keep_attributes_of(resolved, temporary);
        sync_file(temporary);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    return temporary;
}

void write_file_atomically(const fs::path& target, const std::function<void(std::ostream&)>& write,
                           std::ios_base::openmode mode) {
    // The rename goes to the link's final target, so links keep pointing at the file instead of
    // being replaced by it.
    const fs::path resolved = resolve_save_target(target);
    check_save_target(resolved, target);
    const fs::path temporary = write_temporary_beside(resolved, target, write, mode);
    try {
        // Once more just before the rename: something may have been put
        // there while the file was written.
        check_save_target(resolved, target);
        move_file(temporary, resolved, true, true);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    try {
        // The content is already in place here, so a failed directory flush is reported as a
        // warning instead of thrown.
        sync_directory(directory_of(resolved));
    } catch (const error_t& e) {
        report_warning(error_t(target.string() + " holds its new content, but its directory could not be flushed to disk",
                               e.reason(), "sync_directory", 1));
    }
}

bool is_temporary_name(const std::string& name, long& process) {
    // rfind takes the last marker, so a name holding ".tmp-" earlier still parses by its final
    // suffix; a name that starts with the marker has no target part and is rejected.
    const auto marker = name.rfind(temporary_marker);
    if (marker == std::string::npos || marker == 0)
        return false;
    const std::string_view rest = std::string_view(name).substr(marker + std::strlen(temporary_marker));
    const auto dash = rest.find('-');
    // dash > 9 allows at most nine digits of process id, which always fits the long that stol
    // returns. Example: notes.txt.tmp-1234-7 gives rest "1234-7", dash 4, process 1234.
    if (dash == std::string_view::npos || !all_digits(rest.substr(0, dash)) || !all_digits(rest.substr(dash + 1)) ||
        dash > 9)
        return false;
    process = std::stol(std::string(rest.substr(0, dash)));
    return true;
}

std::vector<std::string> remove_stale_temporaries(const fs::path& directory, std::span<const std::string> also_stale) {
    std::vector<std::string> removed;
    std::error_code error;
    // A directory that is missing or unreadable yields an empty list, not an error.
    fs::directory_iterator entries(directory, error);
    if (error)
        return removed;
    const long self = static_cast<long>(::getpid());
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        // is_regular_file follows links, so is_symlink is checked too: a link named like a
        // temporary file is never removed.
        if (!entry.is_regular_file(ignored) || entry.is_symlink(ignored))
            continue;
        long process = 0;
        const bool listed = std::find(also_stale.begin(), also_stale.end(), name) != also_stale.end();
        const bool orphaned =
            is_temporary_name(name, process) && process > 0 && process != self && !process_running(process);
        // Only names actually removed are returned; a failed removal is silent.
        if ((listed || orphaned) && fs::remove(entry.path(), ignored))
            removed.push_back(name);
    }
    return removed;
}

} // namespace vorel::mediator
