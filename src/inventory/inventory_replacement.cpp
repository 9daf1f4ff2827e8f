#include "inventory/inventory_replacement.hpp"

#include "inventory/inventory.hpp"
#include "inventory/inventory_token_stream.hpp"
#include "vorel/core/atomic_file.hpp"
#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/path_helpers.hpp"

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

fs::path temporary_path(const inventory& inv) {
    fs::path path = inv.path();
    path += ".new";
    return path;
}

} // namespace

namespace {

// load fills the inventories; everything after it is the installation.
void install(std::span<inventory* const> inventories, const std::function<void()>& load,
             const std::function<void()>& before_rename) {
    std::vector<fs::path> temporaries;
    for (const inventory* inv : inventories)
        temporaries.push_back(temporary_path(*inv));
    try {
        if (load)
            load();
        for (std::size_t i = 0; i < inventories.size(); ++i)
            inventories[i]->save(temporaries[i]);
        for (std::size_t i = 0; i < inventories.size(); ++i) {
            vm::ifstream in(temporaries[i], std::ios_base::binary);
            inventories[i]->load(in);
            in.check_read();
        }
        if (before_rename)
            before_rename();
        for (const inventory* inv : inventories)
            vm::check_path(inv->path(), vm::path_kind::file, true);
        for (std::size_t i = 0; i < inventories.size(); ++i) {
            vm::sync_to_disk(temporaries[i]);
            vm::move_file(temporaries[i], inventories[i]->path(), true, true);
            vm::sync_to_disk(inventories[i]->path());
        }
    } catch (const std::invalid_argument&) {
        remove_temporaries(temporaries);
        throw vm::parser_error_t("Unable to update inventory", "A parse error occurred",
                                 "course_timetables");
    } catch (...) {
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
