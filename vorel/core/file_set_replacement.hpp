#pragma once
// Replacing several files as one. The new content of every file is written
// and flushed to disk first, beside the file it replaces. Then a journal
// listing the replacements is written and flushed (atomically: it exists
// whole or not at all), every new file is renamed over its target, the
// directories are flushed, and the journal is removed.
//
// A process that dies before the journal exists has changed nothing: the
// set is entirely old. One that dies after it leaves the journal behind, and
// recover_file_set_replacement() finishes the renames from it: the set is
// then entirely new. Every new file was complete and on disk before the
// journal named it, so finishing is always possible; that is why an
// interrupted replacement is finished rather than undone, which would need
// a durable copy of every old file.
//
// The caller keeps other writers away from the files (and from the journal)
// while it stages, commits or recovers: see the data directory locks.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <vector>

namespace vorel::mediator {

class file_set_replacement {
public:
    /// journal: where the journal is kept during a commit.
    explicit file_set_replacement(std::filesystem::path journal);
    /// Removes every staged file that was not committed.
    ~file_set_replacement();
    file_set_replacement(const file_set_replacement&) = delete;
    file_set_replacement& operator=(const file_set_replacement&) = delete;

    /// Writes the new content of target: write() fills a new temporary file
    /// beside the file target names (write_file_atomically's rules: through
    /// symbolic links, regular files only, the old file's attributes), which
    /// is flushed to disk; returns its path (its times may still be set
    /// before the commit). Failures as for write_file_atomically; nothing of
    /// the set changes.
    std::filesystem::path stage(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write,
               std::ios_base::openmode mode = std::ios_base::out);

    /// Takes a file that is already written as the new content of target:
    /// staged must be a regular file named resolve_save_target(target) +
    /// ".new". It gets the old file's attributes and is flushed to disk; from
    /// now on it belongs to the replacement (removed unless committed).
    void adopt(const std::filesystem::path& staged, const std::filesystem::path& target);

    /// Replaces every target by its staged file, as described above. Every
    /// target is checked first (a target that became something other than a
    /// regular file is refused with nothing changed). A failed rename throws
    /// and leaves the journal, so that recovery finishes the set later. When
    /// only a flush of a directory after the renames fails, the files hold
    /// their new content: that is a warning (report_warning), the journal is
    /// kept for recovery to clear, and commit returns normally.
    void commit();

    bool empty() const { return entries_.empty(); }

private:
    struct entry {
        std::filesystem::path staged;
        std::filesystem::path target; ///< resolved
        std::filesystem::path named;  ///< as the caller named it
    };
    std::filesystem::path journal_;
    std::vector<entry> entries_;
    bool committed_ = false;
};

/// Finishes the replacement whose journal is at journal, if there is one:
/// renames every staged file that is still there over its target, flushes
/// the directories and removes the journal. Returns whether there was a
/// journal. Safe to run again after an interruption. A journal that cannot
/// be read, or a rename that fails, is an error_t (source
/// "recover_file_set_replacement"); the journal then stays.
bool recover_file_set_replacement(const std::filesystem::path& journal);

} // namespace vorel::mediator
