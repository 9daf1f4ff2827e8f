/*
 * Keeps the earlier state of files so that a failed change can be undone. remember records a
 * file's bytes and modification time, or that it was absent. restore stages every saved content in
 * a file_set_replacement and commits it under the update lock, then deletes the files that were
 * absent. It returns error messages rather than throwing.
 */
#include "file_rollback.hpp"

#include "inventory/data_directory_lock.hpp"

#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/file_set_replacement.hpp"
#include "vorel/core/path_helpers.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <ostream>

namespace kestrix::detail {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;

void file_rollback::remember(const fs::path& path) {
    // Only the first call for a path counts, so a call made after the file has already changed
    // cannot overwrite the earlier state.
    if (std::any_of(saved_.begin(), saved_.end(), [&](const saved_file& each) { return each.path == path; }))
        return;
    vm::check_path(path, vm::path_kind::file, false);
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    // A missing file is not an error here; it is recorded below as absent, so restore removes it.
    if (error && error != std::errc::no_such_file_or_directory)
        throw vm::error_t("Unable to keep the previous version of " + path.string(), error.message(),
                          "file_rollback");
    if (!fs::exists(status)) {
        saved_.push_back({path, std::nullopt, {}});
        return;
    }
    const auto modified = fs::last_write_time(path, error);
    if (error)
        throw vm::error_t("Unable to keep the previous version of " + path.string(), error.message(),
                          "file_rollback");
    // Read in binary mode so the content is kept byte for byte.
    vm::ifstream in(path, std::ios_base::binary);
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.check_read();
    saved_.push_back({path, std::move(content), modified});
}

std::vector<std::string> file_rollback::restore(const data_directory_update_lock& lock) {
    std::vector<std::string> failures;
    vm::file_set_replacement set(lock.journal());
    for (const auto& each : saved_) {
        if (!each.content)
            continue;
        try {
            const std::string& content = *each.content;
            const auto staged = set.stage(
                each.path,
                [&content](std::ostream& out) { out.write(content.data(), static_cast<std::streamsize>(content.size())); },
                std::ios_base::binary);
            std::error_code error;
            // The time is set on the staged file, before the set is committed.
            fs::last_write_time(staged, each.modified, error);
            if (error)
                throw vm::error_t("Unable to restore the modification time of " + each.path.string(), error.message(),
                                  "file_rollback");
        } catch (const std::exception& failure) {
            // Runs while another error is being reported: never throws.
            failures.emplace_back(failure.what());
        }
    }
    // Committed even when some files failed to stage, so the others are still restored.
    try {
        lock.commit(set);
    } catch (const std::exception& failure) {
        failures.emplace_back(failure.what());
    }
    for (const auto& each : saved_) {
        if (each.content)
            continue;
        std::error_code error;
        // std::filesystem::remove does not report an error for a path that is already gone.
        fs::remove(each.path, error);
        if (error)
            failures.emplace_back(
                vm::error_t("Unable to remove " + each.path.string(), error.message(), "file_rollback").what());
    }
    // Cleared whatever failed, so a second restore does nothing.
    saved_.clear();
    return failures;
}

} // namespace kestrix::detail
