#include "inventory/inventory_replacement.hpp"

#include "inventory/data_directory_lock.hpp"
#include "inventory/inventory.hpp"
#include "inventory/inventory_token_stream.hpp"
#include "vorel/core/atomic_file.hpp"
#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/file_set_replacement.hpp"
#include "vorel/core/path_helpers.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace kestrix::detail {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;

namespace {

void remove_temporaries(const std::vector<fs::path>& temporaries) {
    for (const auto& temporary : temporaries) {
        try {
            vm::check_path(temporary, vm::path_kind::file, false);
            std::error_code ignored;
            fs::remove(temporary, ignored);
        } catch (const vm::error_t&) {
            // Something else than a file is in the way: leave it; the error
            // being reported is the one that ended the replacement.
        }
    }
}

// Beside the file the inventory's path names (through symbolic links), so
// that the rename stays within one directory.
fs::path temporary_path(const inventory& inv) {
    fs::path path = vm::resolve_save_target(inv.path());
    path += ".new";
    return path;
}

// A ".new" file left by an earlier run, or a link put in its place, is
// never written through: it goes first.
void clear_leftover(const fs::path& temporary) {
    struct stat status {};
    if (::lstat(temporary.c_str(), &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
}

// load fills the inventories; everything after it is the installation.
void install(std::span<inventory* const> inventories, const std::function<void()>& load,
             const std::function<void()>& before_rename) {
    if (inventories.empty())
        return;
    std::vector<fs::path> temporaries;
    std::vector<std::string> staging_names;
    for (const inventory* inv : inventories) {
        temporaries.push_back(temporary_path(*inv));
        staging_names.push_back(inv->name() + ".new");
    }
    const data_directory_update_lock lock(inventories.front()->path().parent_path(), staging_names);
    vm::file_set_replacement set(lock.journal());
    bool committing = false;
    try {
        if (load)
            load();
        for (std::size_t i = 0; i < inventories.size(); ++i) {
            clear_leftover(temporaries[i]);
            inventories[i]->save(temporaries[i]);
        }
        for (std::size_t i = 0; i < inventories.size(); ++i) {
            vm::ifstream in(temporaries[i], std::ios_base::binary);
            inventories[i]->load(in);
            in.check_read();
        }
        if (before_rename)
            before_rename();
        for (const inventory* inv : inventories)
            vm::check_path(inv->path(), vm::path_kind::file, true);
        for (std::size_t i = 0; i < inventories.size(); ++i)
            set.adopt(temporaries[i], inventories[i]->path());
        committing = true;
        lock.commit(set);
    } catch (const std::invalid_argument&) {
        remove_temporaries(temporaries);
        throw vm::parser_error_t("Unable to update inventory", "A parse error occurred", "course_timetables");
    } catch (...) {
        // Once the commit has begun, the set decides: its journal may name
        // the ".new" files that are left.
        if (!committing)
            remove_temporaries(temporaries);
        throw;
    }
}

} // namespace

void replace_inventory_files(std::span<inventory* const> inventories,
                             std::span<inventory_token_stream> streams,
                             const std::function<void()>& before_rename) {
    if (inventories.size() != streams.size())
        throw std::logic_error("replace_inventory_files: one token stream per inventory expected");
    const auto load = [&] {
        for (std::size_t i = 0; i < inventories.size(); ++i)
            inventories[i]->load(streams[i]);
    };
    install(inventories, load, before_rename);
}

void install_inventory_files(std::span<inventory* const> inventories,
                             const std::function<void()>& before_rename) {
    install(inventories, {}, before_rename);
}

} // namespace kestrix::detail
