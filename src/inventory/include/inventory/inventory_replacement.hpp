#pragma once
// Installing freshly read inventory data (the Direct Update from the faculty
// pages, the update from the program's website) so that the data directory
// never holds a half-written inventory, nor inventories of two updates side
// by side: the set is replaced as one (vorel/core/file_set_replacement.hpp)
// under the data directory's update lock (data_directory_lock.hpp).

#include <functional>
#include <span>

namespace kestrix::detail {

class inventory;
class inventory_token_stream;

/// Loads every inventory from its stream (inventories[i] from streams[i]),
/// then installs them as install_inventory_files does.
///
/// On any failure before the renames every ".new" file is removed, every
/// inventory file is untouched and the error propagates; a
/// std::invalid_argument (a failed number conversion) becomes parser_error_t
/// "Unable to update inventory" (reason "A parse error occurred", source
/// "course_timetables"). A failure during the renames leaves the journal
/// from which the next reader or updater finishes them.
void replace_inventory_files(std::span<inventory* const> inventories,
                             std::span<inventory_token_stream> streams,
                             const std::function<void()>& before_rename = {});

/// Takes the update lock of the inventories' data directory (an update
/// already running there is an error), then saves every (loaded) inventory
/// to its path + ".new" (beside the file the path names, when it is a
/// symbolic link), reads every ".new" file back into its inventory (so the
/// data kept is exactly what was written), calls before_rename when it is
/// set (the place to check what depends on the new inventories, such as the
/// study sessions: its errors stop the installation), and then replaces the
/// inventory files as one set: every ".new" file takes the permissions of
/// its inventory file and is flushed to disk, then all are renamed. Every
/// inventory file must exist beforehand and be a regular file. Failures as
/// for replace_inventory_files.
void install_inventory_files(std::span<inventory* const> inventories,
                             const std::function<void()>& before_rename = {});

} // namespace kestrix::detail
