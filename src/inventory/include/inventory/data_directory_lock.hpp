#pragma once
// The locks of a data directory, so that two programs working on one data
// directory never mix their files. Both are advisory locks
// (vorel/core/file_lock.hpp):
//
// - the update lock, on the file "kestrix.lock" in the directory (made by
//   the first update), held by every operation that replaces files there (an
//   update from start to end): a second one waits briefly, then fails;
// - the read lock, on the directory itself, held shared while the course
//   data is read from the files and exclusively while a set of files is
//   renamed into place, so that a reader sees the set entirely old or
//   entirely new. Reading therefore never writes to the directory.
//
// A replacement of a set that a killed process left half done (its journal
// "kestrix.journal" is still there) is finished by the next reader or
// updater before anything else happens.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorel::mediator {
class file_lock;
class file_set_replacement;
} // namespace vorel::mediator

namespace kestrix::detail {

inline constexpr std::string_view data_lock_file_name = "kestrix.lock";
inline constexpr std::string_view data_journal_file_name = "kestrix.journal";

/// How long an update waits for another one to finish before it gives up.
inline constexpr std::chrono::milliseconds update_lock_patience{2000};
/// How long reading waits while files are being renamed into place.
inline constexpr std::chrono::milliseconds read_lock_patience{30000};

/// The file names of the data directory that only the program itself
/// writes (its lock and journal): never a name of a data file.
bool is_data_directory_bookkeeping_name(std::string_view name);

class data_directory_update_lock {
public:
    /// Takes the update lock of directory, waiting up to
    /// update_lock_patience; when another update keeps it, throws error_t
    /// "Unable to update the course data in <directory>: another update is
    /// running" (source "data_directory_update_lock"). Within one process
    /// the lock is shared by nested holders (an update job and the data
    /// replacement inside it). The outermost holder first finishes an
    /// interrupted replacement, then removes the program's stale temporary
    /// files there (remove_stale_temporaries, with also_stale: names that
    /// are the program's temporary files whatever their form, such as the
    /// inventories' ".new" files).
    explicit data_directory_update_lock(const std::filesystem::path& directory,
                                        std::span<const std::string> also_stale = {});
    ~data_directory_update_lock();
    data_directory_update_lock(const data_directory_update_lock&) = delete;
    data_directory_update_lock& operator=(const data_directory_update_lock&) = delete;

    /// Commits set (its journal is this directory's) while readers wait.
    void commit(vorel::mediator::file_set_replacement& set) const;

    /// The journal path for a file_set_replacement of this directory.
    std::filesystem::path journal() const;

private:
    std::filesystem::path directory_;
    std::filesystem::path key_;
};

class data_directory_read_lock {
public:
    /// Waits (up to read_lock_patience) while files of directory are being
    /// renamed into place, finishes an interrupted replacement, and keeps
    /// files from being renamed until destroyed. When the time runs out,
    /// throws error_t "Unable to read the course data in <directory>"
    /// (reason: its files are being replaced, source
    /// "data_directory_read_lock"). A directory that cannot be opened is
    /// left to the reading, which reports its missing files.
    explicit data_directory_read_lock(const std::filesystem::path& directory);
    ~data_directory_read_lock();
    data_directory_read_lock(const data_directory_read_lock&) = delete;
    data_directory_read_lock& operator=(const data_directory_read_lock&) = delete;

private:
    std::unique_ptr<vorel::mediator::file_lock> lock_;
};

} // namespace kestrix::detail
