/*
 * Implements the path checks and renames used when files are replaced. move_file first calls
 * check_path to require an existing source that is not a directory, then applies its optional
 * same-directory and no-replace checks before a single fs::rename.
 */
#include "vorel/core/path_helpers.hpp"

#include "vorel/core/error.hpp"

#include <system_error>

namespace fs = std::filesystem;

namespace vorel::mediator {

void check_path(const fs::path& path, path_kind kind, bool must_exist) {
    std::error_code ec;
    // fs::status follows symbolic links, so a link is judged by what it points to.
    const fs::file_status status = fs::status(path, ec);
    // status() reports a missing entry through ec as well; only other
    // failures (permissions, I/O) are errors of their own.
    if (ec && status.type() != fs::file_type::not_found)
        throw error_t("Unable to work with the file or directory " + path.string(), ec.message(),
                      "check_path");
    // With path_kind::any, every existing entry passes.
    if (fs::exists(status)) {
        if (kind == path_kind::file && fs::is_directory(status))
            throw error_t("Unable to perform operation to directory " + path.string(),
                          "A file is required for this type of operation", "check_path");
        if (kind == path_kind::directory && !fs::is_directory(status))
            throw error_t("Unable to perform operation to file " + path.string(),
                          "A directory is required for this type of operation", "check_path");
        return;
    }
    // A missing entry is accepted unless must_exist is set.
    if (must_exist)
        throw error_t("Unable to work with the file or directory " + path.string(),
                      "The file or directory does not exist", "check_path");
}

void move_file(const fs::path& from, const fs::path& to, bool replace_allowed, bool same_directory) {
    check_path(from, path_kind::file, true);
    const std::string message = "Unable to rename " + from.string() + " to " + to.string();
    if (same_directory) {
        // Normalizing makes "d/./a" and "d/b" share the parent "d"; symbolic links in the paths
        // are not resolved.
        const auto parent = [](const fs::path& p) { return fs::absolute(p).lexically_normal().parent_path(); };
        if (parent(from) != parent(to))
            throw error_t(message, "The two files are not in the same directory", "move_file");
    }
    std::error_code ec;
    if (!replace_allowed) {
        // symlink_status does not follow links, so even a dangling link at to counts as existing.
        const fs::file_status target = fs::symlink_status(to, ec);
        if (fs::exists(target))
            throw error_t(message, "The file at the new location already exists", "move_file");
    }
    fs::rename(from, to, ec);
    if (ec)
        throw error_t(message, ec.message(), "move_file");
}

} // namespace vorel::mediator
