#pragma once
// Installing freshly parsed inventory data (the Direct Update from the faculty
// pages) so that the data directory never holds a half-written inventory.

#include <span>

namespace kestrix::detail {

class inventory;
class inventory_token_stream;

/// Loads every inventory from its stream (inventories[i] from streams[i]),
/// saves each to its path + ".new", reads every ".new" file back into its
/// inventory (so the data kept is exactly what was written), then renames each
/// ".new" file over its inventory file, an atomic replacement after the new
/// file has been flushed to disk. Every inventory file must exist beforehand.
///
/// On any failure every ".new" file is removed and the error propagates; a
/// std::invalid_argument (a failed number conversion) becomes parser_error_t
/// "Unable to update inventory" (reason "A parse error occurred", source
/// "course_timetables"). A failure before the renames leaves every inventory
/// file untouched.
void replace_inventory_files(std::span<inventory* const> inventories,
                             std::span<inventory_token_stream> streams);

} // namespace kestrix::detail
