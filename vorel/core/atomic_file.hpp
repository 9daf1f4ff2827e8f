#pragma once
// Writing a file so that a failure at any point (full disk, killed process,
// power loss) leaves either its old or its complete new content.

#include <filesystem>
#include <functional>
#include <iosfwd>

namespace vorel::mediator {

/// Writes target through a temporary file in the same directory: write()
/// fills the stream, the file is flushed to disk and renamed over target.
/// On any failure the temporary file is removed, target is untouched and an
/// error_t naming target is thrown (source "ofstream" for open and write
/// failures, "move_file" for the rename). Exceptions thrown by write()
/// propagate after the same clean-up.
void write_file_atomically(const std::filesystem::path& target,
                           const std::function<void(std::ostream&)>& write,
                           std::ios_base::openmode mode = std::ios_base::out);

/// Flushes a closed file's content to the disk (fsync), and with it the
/// directory entry of its parent. Throws error_t (source "ofstream") on failure.
void sync_to_disk(const std::filesystem::path& file);

} // namespace vorel::mediator
