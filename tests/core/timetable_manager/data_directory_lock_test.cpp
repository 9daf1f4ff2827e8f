// The data directory's locks and journal: a replacement of the data set that
// a kill interrupted is finished by whoever comes next, and two updates never
// work in one directory at once.
#include "inventory/data_directory_lock.hpp"

#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_store.hpp"
#include "data_directory_files.hpp"

#include "support/expect_error.hpp"
#include "support/file_set_journal.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;
using kestrix::detail::data_directory_update_lock;
using kestrix::detail::timetable_data_store;
using kestrix::test::generation_tag;
using kestrix::test::temp_dir;

// The files of one generation of data, all of which an update replaces here.
const std::vector<std::string> set_files{"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt",
                                         "sessions.txt"};

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& [name, content] : kestrix::test::data_files_of(dir))
        names.insert(name);
    return names;
}

class InterruptedReplacement : public testing::Test {
protected:
    void SetUp() override {
        kestrix::test::write_data_directory(dir, "v1");
        kestrix::test::write_data_directory(next, "v2");
    }

    // What a commit killed after `renamed` renames leaves: every new file
    // written beside its target as ".new", the journal, and the first
    // `renamed` of them renamed into place.
    void kill_after(std::size_t renamed, bool journal_written = true) {
        std::vector<std::pair<fs::path, fs::path>> entries;
        for (const auto& name : set_files) {
            dir.write(name + ".new", next.read(name));
            entries.emplace_back(dir / (name + ".new"), dir / name);
        }
        if (journal_written)
            dir.write("kestrix.journal", kestrix::test::file_set_journal(entries));
        for (std::size_t i = 0; i < renamed; ++i)
            fs::rename(entries[i].first, entries[i].second);
    }

    std::string loaded_generation() const { return generation_tag(*timetable_data_store(dir.path().string()).current()); }

    temp_dir dir;
    temp_dir next;
};

TEST_F(InterruptedReplacement, TheNextLoadFinishesItWhereverTheKillCame) {
    for (std::size_t renamed = 0; renamed <= set_files.size(); ++renamed) {
        SCOPED_TRACE("killed after " + std::to_string(renamed) + " renames");
        kestrix::test::write_data_directory(dir, "v1");
        kill_after(renamed);
        if (renamed > 0 && renamed < set_files.size()) {
            // On disk the set is mixed now.
            ASSERT_EQ(dir.read(set_files.front()), next.read(set_files.front()));
            ASSERT_NE(dir.read(set_files.back()), next.read(set_files.back()));
        }
        EXPECT_EQ(loaded_generation(), "v2");
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"altwkexcept.txt", "courses_artsci.txt",
                                                               "courses_artsci_summer.txt", "courses_eng.txt",
                                                               "sessions.txt"}));
    }
}

TEST_F(InterruptedReplacement, AKillBeforeTheJournalLeavesTheOldSetAndTheNextUpdateClearsUp) {
    kill_after(0, false);
    EXPECT_EQ(loaded_generation(), "v1");
    EXPECT_TRUE(fs::exists(dir / "courses_eng.txt.new")); // loading writes nothing
    {
        const data_directory_update_lock lock(dir.path(), kestrix::detail::course_timetables::staging_file_names());
    }
    // The inventories' ".new" files are the program's; "sessions.txt.new"
    // is no name of the program's own and stays.
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"altwkexcept.txt", "courses_artsci.txt",
                                                           "courses_artsci_summer.txt", "courses_eng.txt",
                                                           "sessions.txt", "sessions.txt.new"}));
    EXPECT_EQ(loaded_generation(), "v1");
}

TEST(DataDirectoryUpdateLock, ASecondUpdateFailsWhileAnotherRuns) {
    temp_dir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        try {
            const data_directory_update_lock lock(dir.path());
            if (write(ready[1], "y", 1) != 1)
                _exit(1);
            pause();
        } catch (...) {
        }
        _exit(1);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    EXPECT_ERROR_T(data_directory_update_lock{dir.path()}, vm::error_t,
                   "Unable to update the course data in " + dir.path().string() + ": another update is running",
                   "Another program is replacing the files of this data directory; try again when it has finished",
                   "data_directory_update_lock");
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // Within one process, an update and the replacement inside it share it.
    const data_directory_update_lock outer(dir.path());
    EXPECT_NO_THROW(data_directory_update_lock{dir.path()});
}

} // namespace
