#include "inventory/data_directory_lock.hpp"

#include "vorel/core/atomic_file.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/file_lock.hpp"
#include "vorel/core/file_set_replacement.hpp"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>

namespace kestrix::detail {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;

namespace {

// The update locks this process holds, by directory, with their number of
// holders: nested holders share one lock (a second lock of this process
// would wait for the first).
struct held_lock {
    vm::file_lock lock;
    unsigned holders = 0;
};

std::mutex& registry_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<fs::path, held_lock>& registry() {
    static std::map<fs::path, held_lock> locks;
    return locks;
}

fs::path key_of(const fs::path& directory) {
    std::error_code error;
    const fs::path absolute = fs::absolute(directory).lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute : canonical;
}

fs::path lock_file_of(const fs::path& directory) { return directory / data_lock_file_name; }

fs::path journal_of(const fs::path& directory) { return directory / data_journal_file_name; }

bool journal_exists(const fs::path& directory) {
    struct stat status {};
    return ::lstat(journal_of(directory).c_str(), &status) == 0;
}

vm::error_t files_being_replaced(const fs::path& directory) {
    return vm::error_t("Unable to read the course data in " + directory.string(),
                       "Its files are being replaced, and that did not end within " +
                           std::to_string(read_lock_patience.count() / 1000) + " seconds",
                       "data_directory_read_lock");
}

vm::file_lock read_lock(const fs::path& directory, vm::file_lock::kind wanted) {
    auto lock = vm::file_lock::acquire(directory, wanted, read_lock_patience, false);
    if (!lock)
        throw files_being_replaced(directory);
    return std::move(*lock);
}

// The read lock taken exclusively: no reader is reading and nobody else is
// renaming files.
vm::file_lock exclusive_read_lock(const fs::path& directory) {
    return read_lock(directory, vm::file_lock::kind::exclusive);
}

} // namespace

bool is_data_directory_bookkeeping_name(std::string_view name) {
    return name == data_lock_file_name || name == data_journal_file_name;
}

data_directory_update_lock::data_directory_update_lock(const fs::path& directory, std::span<const std::string> also_stale)
    : directory_(directory), key_(key_of(directory)) {
    std::lock_guard guard(registry_mutex());
    if (auto held = registry().find(key_); held != registry().end()) {
        ++held->second.holders;
        return;
    }
    auto lock = vm::file_lock::acquire(lock_file_of(directory_), vm::file_lock::kind::exclusive,
                                       update_lock_patience, true);
    if (!lock)
        throw vm::error_t("Unable to update the course data in " + directory_.string() + ": another update is running",
                          "Another program is replacing the files of this data directory; try again when it has "
                          "finished",
                          "data_directory_update_lock");
    if (journal_exists(directory_)) {
        const vm::file_lock readers_out = exclusive_read_lock(directory_);
        vm::recover_file_set_replacement(journal_of(directory_));
    }
    vm::remove_stale_temporaries(directory_, also_stale);
    registry().emplace(key_, held_lock{std::move(*lock), 1});
}

data_directory_update_lock::~data_directory_update_lock() {
    std::lock_guard guard(registry_mutex());
    const auto held = registry().find(key_);
    if (held != registry().end() && --held->second.holders == 0)
        registry().erase(held);
}

void data_directory_update_lock::commit(vm::file_set_replacement& set) const {
    const vm::file_lock readers_out = exclusive_read_lock(directory_);
    set.commit();
}

fs::path data_directory_update_lock::journal() const { return journal_of(directory_); }

data_directory_read_lock::data_directory_read_lock(const fs::path& directory) {
    // A journal is finished under the exclusive lock, then reading starts
    // over: a shared lock never turns exclusive in place (two readers doing
    // so would wait for each other). A journal that stays after it was
    // finished (its directory could not be flushed) names no file left to
    // rename: after a few rounds reading goes ahead.
    constexpr int rounds = 3;
    for (int round = 1;; ++round) {
        std::optional<vm::file_lock> lock;
        try {
            lock = read_lock(directory, vm::file_lock::kind::shared);
        } catch (const vm::error_t& e) {
            if (e.source() == "file_lock")
                return;
            throw;
        }
        if (!journal_exists(directory) || round == rounds) {
            lock_ = std::make_unique<vm::file_lock>(std::move(*lock));
            return;
        }
        lock.reset();
        const vm::file_lock exclusive = exclusive_read_lock(directory);
        vm::recover_file_set_replacement(journal_of(directory));
    }
}

data_directory_read_lock::~data_directory_read_lock() = default;

} // namespace kestrix::detail
