#pragma once
// Installing freshly read inventory data (the Direct Update from the faculty
// pages, the update from the program's website) so that the data directory
// never holds a half-written inventory.

#include <functional>
#include <span>

namespace kestrix::detail {

class inventory;
class inventory_token_stream;

/// Loads every inventory from its stream (inventories[i] from streams[i]),
/// then installs them as install_inventory_files does.
///
/// On any failure every ".new" file is removed and the error propagates; a
/// std::invalid_argument (a failed number conversion) becomes parser_error_t
/// "Unable to update inventory" (reason "A parse error occurred", source
/// "course_timetables"). A failure before the renames leaves every inventory
/// file untouched.
void replace_inventory_files(std::span<inventory* const> inventories,
                             std::span<inventory_token_stream> streams,
                             const std::function<void()>& before_rename = {});

/// Saves every (loaded) inventory to its path + ".new", reads every ".new"
/// file back into its inventory (so the data kept is exactly what was
/// written), calls before_rename when it is set (the place to check what
/// depends on the new inventories, such as the study sessions: its errors
/// stop the installation), then renames each ".new" file over its inventory
/// file, an atomic replacement after the new file has been flushed to disk.
/// Every inventory file must exist beforehand. Failures as for
/// replace_inventory_files.
void install_inventory_files(std::span<inventory* const> inventories,
                             const std::function<void()>& before_rename = {});

} // namespace kestrix::detail
