#pragma once
// Taking back a set of file replacements: the data files fetched after a
// website update take effect only when the course data can be read with
// them; until then their previous versions are kept, so that a set that
// cannot be read is undone and the next start still finds usable files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrix::detail {

class data_directory_update_lock;

class file_rollback {
public:
    /// Records what path holds now: the file's content and modification
    /// time, or that there is no file. Call it before replacing the file; a
    /// path recorded earlier keeps its first record. Throws error_t when
    /// something that cannot be read as a file is there (a directory, an
    /// unreadable file): do not replace it then.
    void remember(const std::filesystem::path& path);

    /// Puts every recorded path back as it was: the old content with its old
    /// modification time, so that a later update judges the file by its real
    /// age, every file that can be written going back as one set (committed
    /// under lock, the update lock of the files' data directory); then every
    /// path that held no file is removed. Goes on past a file that cannot be
    /// put back and returns the texts of the failures (empty when everything
    /// was restored). Forgets the records.
    std::vector<std::string> restore(const data_directory_update_lock& lock);

    /// Forgets the records: the replacements stand.
    void clear() { saved_.clear(); }

    bool empty() const { return saved_.empty(); }

private:
    struct saved_file {
        std::filesystem::path path;
        std::optional<std::string> content; ///< none: there was no file
        std::filesystem::file_time_type modified;
    };
    std::vector<saved_file> saved_;
};

} // namespace kestrix::detail
