#pragma once
// Writing a file so that a failure at any point (full disk, killed process,
// power loss) leaves either its old or its complete new content.
//
// A save goes to the file a path names: through symbolic links to their
// final target, which keeps its place and the links keep pointing at it. It
// never replaces anything but a regular file: a directory, a device, a named
// pipe or a socket at the target is refused. The new file gets the
// permissions, and where the process may set them the owner and group, of
// the file it replaces.
//
// Temporary files are named after their target: target + ".tmp-" + process
// id + "-" + counter, in the target's directory.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace vorel::mediator {

/// Writes target through a temporary file beside the file it names: write()
/// fills the stream, the file is flushed to disk, given the old file's
/// attributes and renamed over it, and the directory is flushed.
///
/// On any failure before the rename the temporary file is removed, target is
/// untouched and an error_t naming target is thrown (source "ofstream" for
/// open and write failures, "check_save_target" when target is not a regular
/// file, "move_file" for the rename). Exceptions thrown by write() propagate
/// after the same clean-up. When only the flush of the directory after the
/// rename fails, the file already holds its new content: that is reported as
/// a warning (report_warning) and the call returns normally.
void write_file_atomically(const std::filesystem::path& target,
                           const std::function<void(std::ostream&)>& write,
                           std::ios_base::openmode mode = std::ios_base::out);

/// The file a save to path writes: path itself, or when path is a symbolic
/// link, the file at the end of its chain of links (relative links taken
/// from the directory of the link), which need not exist. A chain of more
/// than 40 links is an error_t (source "check_save_target").
std::filesystem::path resolve_save_target(const std::filesystem::path& path);

/// Throws error_t "Unable to save file '<named>'" (source
/// "check_save_target", the reason saying what is there) when something that
/// is not a regular file exists at resolved, the result of
/// resolve_save_target(named).
void check_save_target(const std::filesystem::path& resolved, const std::filesystem::path& named);

/// Creates a new, empty temporary file for target (already resolved) in
/// target's directory, exclusively, with the default permissions of a new
/// file, and returns its path. Throws error_t "Failed to open file
/// '<target>'" (source "ofstream") when it cannot be created.
std::filesystem::path create_temporary_beside(const std::filesystem::path& target);

/// The new content of a save, ready to be renamed over resolved (the result
/// of resolve_save_target(named)): a temporary file beside it that write()
/// filled, with resolved's attributes (keep_attributes_of), flushed to disk.
/// Returns its path. On failure the temporary file is removed and the error
/// names `named` (source "ofstream" for open and write failures).
std::filesystem::path write_temporary_beside(const std::filesystem::path& resolved, const std::filesystem::path& named,
                                             const std::function<void(std::ostream&)>& write,
                                             std::ios_base::openmode mode);

/// Gives file the permission bits of original and, where the process may,
/// its owner and group; nothing when original does not exist. Throws
/// error_t (source "ofstream") when the permissions cannot be set.
void keep_attributes_of(const std::filesystem::path& original, const std::filesystem::path& file);

/// Flushes a closed file's content to the disk (fsync). Throws error_t
/// (source "ofstream") on failure.
void sync_file(const std::filesystem::path& file);

/// Flushes a directory's entries (new names, renames, removals) to the
/// disk. Throws error_t (source "ofstream") on failure; a file system that
/// answers that it cannot flush directories is no failure.
void sync_directory(const std::filesystem::path& directory);

/// sync_file(file), then sync_directory of its parent.
void sync_to_disk(const std::filesystem::path& file);

/// Whether name has the form of a temporary file of write_file_atomically,
/// and if so the process id in it.
bool is_temporary_name(const std::string& name, long& process);

/// Removes the temporary files that processes no longer running left in
/// directory (not below it): regular files whose name has the form above
/// and whose process id belongs to no running process, and the regular
/// files named in also_stale. Symbolic links, other entries and the
/// temporary files of running processes (this one included) are left
/// alone. Failures are ignored: what cannot be removed now is tried again
/// the next time. Returns the names removed.
std::vector<std::string> remove_stale_temporaries(const std::filesystem::path& directory,
                                                  std::span<const std::string> also_stale = {});

} // namespace vorel::mediator
