/*
 * Implements the journaled replacement of a set of files and the recovery of an interrupted one.
 * stage and adopt each record an entry with the staged file, its resolved target and the name the
 * caller gave. commit rechecks every entry, flushes the staged files' directories, writes the
 * journal through a temporary file and a rename, renames each staged file over its target, flushes
 * the target directories and removes the journal. recover_file_set_replacement decodes a leftover
 * journal, checking every length and path, then renames each staged file still present and clears
 * the journal the same way. The destructor removes staged files only while committed_ is false.
 */
#include "vorel/core/file_set_replacement.hpp"

#include "vorel/core/atomic_file.hpp"
#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/path_helpers.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace vorel::mediator {

namespace {

// Journal layout: the header line, the number of entries, then for each
// entry the staged path and the target path, each as its length in bytes
// on a line of its own followed by the bytes and a line feed; then "end".
// Lengths make any byte of a path safe.
constexpr std::string_view journal_header = "file set replacement 1\n";
constexpr std::string_view journal_end = "end\n";
// One mebibyte (1,048,576 bytes); recovery refuses a larger journal before reading any of it.
constexpr std::size_t max_journal_bytes = std::size_t{1} << 20;
constexpr std::size_t max_path_bytes = 4096;
constexpr std::size_t max_entries = 10000;

struct journal_entry {
    fs::path staged;
    fs::path target;
};

// A bare name such as "a.txt" has an empty parent, so "." is returned to give sync_directory a
// real directory.
fs::path directory_of(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

bool is_plain_file(const fs::path& path) {
    struct stat status {};
    // lstat does not follow symbolic links, so a link at the path counts as not plain even when it
    // points to a regular file.
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A staged file is always its target's name with ".new" or a temporary
// file's ending: a journal naming anything else was not written here.
bool stages(const fs::path& staged, const fs::path& target) {
    const std::string staged_text = staged.string();
    const std::string target_text = target.string();
    // Example: target "/d/a" with staged "/d/a.new" leaves the ending ".new"; staged "/d/b.new"
    // fails the prefix comparison. A relative target is refused; commit always journals absolute
    // paths.
    if (!target.is_absolute() || staged_text.size() <= target_text.size() ||
        staged_text.compare(0, target_text.size(), target_text) != 0)
        return false;
    const std::string ending = staged_text.substr(target_text.size());
    if (ending == ".new")
        return true;
    long process = 0;
    // The ending is checked as a whole temporary name by giving it a one-character stem; the value
    // left in process is not read here.
    return ending.starts_with(".tmp-") && is_temporary_name("x" + ending, process);
}

// Example: one entry with staged "/d/a.new" (8 bytes) and target "/d/a" (4 bytes) encodes as the
// header, "1\n", "8\n/d/a.new\n", "4\n/d/a\n" and "end\n".
std::string encode(const std::vector<journal_entry>& entries) {
    std::string text(journal_header);
    text += std::to_string(entries.size()) + "\n";
    for (const auto& each : entries) {
        for (const fs::path* path : {&each.staged, &each.target}) {
            const std::string bytes = path->string();
            text += std::to_string(bytes.size()) + "\n" + bytes + "\n";
        }
    }
    text += journal_end;
    return text;
}

// Reads a decimal number ending in a line feed at text[at...], at most max.
bool read_number(std::string_view text, std::size_t& at, std::size_t max, std::size_t& number) {
    const auto end = text.find('\n', at);
    // An empty number, a missing line feed or more than 9 digits is refused; 9 digits reach at
    // most 999,999,999, so the sum below cannot overflow before it is compared with max.
    if (end == std::string_view::npos || end == at || end - at > 9)
        return false;
    number = 0;
    for (std::size_t i = at; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    // at moves past the line feed even when the number exceeds max, but every caller treats false
    // as damage and stops.
    at = end + 1;
    return number <= max;
}

bool read_path(std::string_view text, std::size_t& at, fs::path& path) {
    std::size_t length = 0;
    // read_number leaves at no further than text.size(), so the subtraction cannot wrap; the
    // remainder must hold the bytes and their closing line feed.
    if (!read_number(text, at, max_path_bytes, length) || length == 0 || text.size() - at < length + 1 ||
        text[at + length] != '\n')
        return false;
    const std::string_view bytes = text.substr(at, length);
    // A NUL would cut the path short wherever it is passed on through c_str().
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    path = fs::path(std::string(bytes));
    at += length + 1;
    return true;
}

// Any departure from the layout throws: a bad header or count, a path that fails read_path, a pair
// that stages rejects, or anything other than exactly "end\n" after the last entry, which also
// catches a truncated journal.
std::vector<journal_entry> decode(std::string_view text, const fs::path& journal) {
    const auto damaged = [&] {
        return error_t("The journal of an interrupted replacement of files, " + journal.string() + ", is damaged",
                       "It cannot tell which files to finish; the files it was about may be a mix of old and new "
                       "versions. Remove it and replace them again",
                       "recover_file_set_replacement");
    };
    if (!text.starts_with(journal_header))
        throw damaged();
    std::size_t at = journal_header.size();
    std::size_t count = 0;
    if (!read_number(text, at, max_entries, count))
        throw damaged();
    std::vector<journal_entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        journal_entry each;
        if (!read_path(text, at, each.staged) || !read_path(text, at, each.target) ||
            !stages(each.staged, each.target))
            throw damaged();
        entries.push_back(std::move(each));
    }
    if (text.substr(at) != journal_end)
        throw damaged();
    return entries;
}

// The journal is written like any other file, except that it only counts
// once its directory is flushed: a journal that might vanish in a crash
// cannot protect the renames that follow it.
void write_journal(const fs::path& journal, const std::string& text) {
    // The temporary sits beside the journal, so move_file's same-directory check holds;
    // replacement is allowed, so a stale journal is overwritten whole.
    const fs::path temporary = create_temporary_beside(journal);
    try {
        ofstream out(temporary, std::ios_base::binary | std::ios_base::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close_checked();
        sync_file(temporary);
        move_file(temporary, journal, true, true);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    sync_directory(directory_of(journal));
}

// The set keeps each directory once, so a directory holding several targets is flushed once.
std::set<fs::path> directories_of(const std::vector<journal_entry>& entries) {
    std::set<fs::path> directories;
    for (const auto& each : entries)
        directories.insert(directory_of(each.target));
    return directories;
}

// Flushes the directories after the renames. False (with a warning) when
// one could not be flushed: the journal must then stay.
bool flush_after_renames(const std::set<fs::path>& directories) {
    // Every directory is tried even after one fails, so each failure gets its own warning.
    bool flushed = true;
    for (const auto& directory : directories) {
        try {
            sync_directory(directory);
        } catch (const error_t& e) {
            report_warning(error_t("The files of " + directory.string() +
                                       " hold their new content, but the directory could not be flushed to disk",
                                   e.reason(), "sync_directory", 1));
            flushed = false;
        }
    }
    return flushed;
}

// Failures here only warn: the renames are done and on disk, so the commit or recovery still
// counts as finished.
void remove_journal(const fs::path& journal) {
    std::error_code error;
    fs::remove(journal, error);
    if (error) {
        report_warning(error_t("Unable to remove " + journal.string(), error.message(), "file_set_replacement", 1));
        return;
    }
    try {
        sync_directory(directory_of(journal));
    } catch (const error_t& e) {
        // The journal may come back after a crash; finishing it again then
        // changes nothing, since its files were all renamed.
        report_warning(error_t("The removal of " + journal.string() + " could not be flushed to disk", e.reason(),
                               "sync_directory", 1));
    }
}

} // namespace

file_set_replacement::file_set_replacement(fs::path journal) : journal_(std::move(journal)) {}

file_set_replacement::~file_set_replacement() {
    // After commit every staged file has been renamed or is named by the journal, which recovery
    // needs in order to finish.
    if (committed_)
        return;
    for (const auto& each : entries_) {
        std::error_code ignored;
        fs::remove(each.staged, ignored);
    }
}

fs::path file_set_replacement::stage(const fs::path& target, const std::function<void(std::ostream&)>& write,
                                 std::ios_base::openmode mode) {
    if (committed_)
        throw std::logic_error("file_set_replacement::stage after commit");
    const fs::path resolved = resolve_save_target(target);
    check_save_target(resolved, target);
    const fs::path staged = write_temporary_beside(resolved, target, write, mode);
    // The entry is added only after the write succeeded, so a failed stage leaves nothing for the
    // destructor or commit.
    entries_.push_back({staged, resolved, target});
    return staged;
}

void file_set_replacement::adopt(const fs::path& staged, const fs::path& target) {
    if (committed_)
        throw std::logic_error("file_set_replacement::adopt after commit");
    const fs::path resolved = resolve_save_target(target);
    fs::path expected = resolved;
    expected += ".new";
    if (staged != expected)
        throw std::logic_error("file_set_replacement::adopt: " + staged.string() + " is not " + expected.string());
    if (!is_plain_file(staged))
        throw error_t("Unable to replace " + target.string(), staged.string() + " is not a regular file",
                      "file_set_replacement");
    // Added before the checks below, so that when one of them throws, the destructor still removes
    // the adopted file.
    entries_.push_back({staged, resolved, target});
    check_save_target(resolved, target);
    keep_attributes_of(resolved, staged);
    sync_file(staged);
}

void file_set_replacement::commit() {
    if (committed_)
        throw std::logic_error("file_set_replacement::commit twice");
    // An empty set writes no journal and leaves committed_ false, so stage and adopt remain
    // usable.
    if (entries_.empty())
        return;
    std::vector<journal_entry> journal;
    for (const auto& each : entries_) {
        // Every entry is checked before anything is flushed or written, so a refused target leaves
        // every file and the journal untouched.
        check_save_target(each.target, each.named);
        if (!is_plain_file(each.staged))
            throw error_t("Unable to replace " + each.named.string(),
                          each.staged.string() + " is no longer a regular file", "file_set_replacement");
        // Absolute paths keep the journal valid for a recovery run from another working directory,
        // and stages requires an absolute target.
        journal.push_back({fs::absolute(each.staged), fs::absolute(each.target)});
    }
    const auto directories = directories_of(journal);
    // The staged files' names must be on disk before the journal names them.
    for (const auto& directory : directories)
        sync_directory(directory);
    write_journal(journal_, encode(journal));
    // Set right after the journal exists and before the first rename, so no staged file the
    // journal names is ever removed by the destructor.
    committed_ = true;
    for (const auto& each : journal)
        move_file(each.staged, each.target, true, false);
    // When a flush fails, the journal stays for a later recovery to clear.
    if (flush_after_renames(directories))
        remove_journal(journal_);
}

bool recover_file_set_replacement(const fs::path& journal) {
    struct stat status {};
    // Only a missing journal means there is nothing to recover; any other lstat failure is an
    // error.
    if (::lstat(journal.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return false;
        throw error_t("Unable to read " + journal.string(), std::strerror(errno), "recover_file_set_replacement");
    }
    // A symbolic link, a directory or any other non-regular entry is refused, and so is a file
    // over 1 MiB.
    if (!S_ISREG(status.st_mode) || static_cast<std::uintmax_t>(status.st_size) > max_journal_bytes)
        throw error_t("The journal of an interrupted replacement of files, " + journal.string() + ", is damaged",
                      "It is not a journal file", "recover_file_set_replacement");
    std::string text;
    {
        ifstream in(journal, std::ios_base::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        in.check_read();
    }
    const auto entries = decode(text, journal);
    for (const auto& each : entries) {
        if (!is_plain_file(each.staged))
            continue; // renamed before the interruption
        std::error_code error;
        // The first failing rename throws with the journal kept; running again skips the files
        // already renamed.
        fs::rename(each.staged, each.target, error);
        if (error)
            throw error_t("Unable to finish replacing " + each.target.string(), error.message(),
                          "recover_file_set_replacement");
    }
    if (flush_after_renames(directories_of(entries)))
        remove_journal(journal);
    return true;
}

} // namespace vorel::mediator
