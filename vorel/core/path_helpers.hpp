#pragma once
// Path checks and renames used when data files are replaced. Every failure,
// including the file system's own, is reported as an error_t.

#include <filesystem>

namespace vorel::mediator {

enum class path_kind { file = 0, directory = 1, any = 2 };

/// Checks what is at path: a directory where a file is required (or the
/// reverse) is an error_t (source "check_path"); so is a missing entry when
/// must_exist is set.
void check_path(const std::filesystem::path& path, path_kind kind, bool must_exist);

/// Renames the existing file from to to. With replace_allowed false an entry
/// already at to is an error; with same_directory true both paths must have
/// the same parent directory. Failures are error_t "Unable to rename <from>
/// to <to>" (source "move_file"). With replace_allowed the replacement is
/// atomic: to holds either its old or its new content.
void move_file(const std::filesystem::path& from, const std::filesystem::path& to,
               bool replace_allowed, bool same_directory);

} // namespace vorel::mediator
