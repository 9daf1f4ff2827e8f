// TimetableManager::Create makes a process-wide instance, so these tests have
// an executable of their own and run as one scenario, in order.

#include "kestrix/timetable_manager.hpp"

#include "data_directory_files.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

using kestrix::detail::TimetableManager;
using kestrix::test::temp_dir;
namespace vm = vorel::mediator; // glibc has an error_t of its own

namespace {

// Changes the working directory for the life of the object.
class working_directory_change {
public:
    explicit working_directory_change(const std::filesystem::path& to)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~working_directory_change() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};

std::string current_tag(const TimetableManager& manager) {
    return kestrix::test::generation_tag(**manager.GetSnapshot());
}

} // namespace

// Death tests run first, while no instance exists yet in this process.
TEST(TimetableManagerDeathTest, UnreadableWorkingDirectoryEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            char name[] = "/tmp/kestrix-gone-XXXXXX";
            if (!::mkdtemp(name) || ::chdir(name) != 0 || ::rmdir(name) != 0)
                std::_Exit(2);
            TimetableManager::Create("");
        },
        testing::ExitedWithCode(1), "^Call to getcwd\\(\\) failed!\n$");
}

TEST(TimetableManager, CreatedOnceFromTheWorkingDirectory) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    std::filesystem::remove(dir / "courses_eng.txt");
    working_directory_change in_data_directory(dir.path());
    const std::string data_directory = std::filesystem::current_path().string() + "/";

    // A failed creation names the full path of the missing file; no instance exists afterwards.
    EXPECT_ERROR_T(TimetableManager::Create(""), vm::error_t,
                   "Failed to open file '" + data_directory + "courses_eng.txt'", "unknown", "ifstream");

    // Trying again works once the file is there. The directory stays the one
    // fixed by the first call, whatever this call asks for.
    kestrix::test::write_data_directory(dir, "v1");
    temp_dir elsewhere;
    kestrix::test::write_data_directory(elsewhere, "elsewhere");
    TimetableManager& manager = TimetableManager::Create(elsewhere.path().string());
    EXPECT_EQ(manager.data_directory(), data_directory);
    EXPECT_EQ(current_tag(manager), "v1");

    // Only one instance, whatever the argument.
    try {
        TimetableManager::Create("");
        ADD_FAILURE() << "second Create succeeded";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "You can only create one instance of TimetableManager!");
    }
    EXPECT_THROW(TimetableManager::Create(elsewhere.path().string()), std::logic_error);

    // The instance keeps working: snapshots and reloads.
    const auto before = manager.GetSnapshot();
    kestrix::test::write_data_directory(dir, "v2");
    manager.ReloadFromDisk();
    EXPECT_EQ(kestrix::test::generation_tag(**before), "v1");
    EXPECT_EQ(current_tag(manager), "v2");

    // Reloads read the fixed directory even after the working directory changed.
    {
        working_directory_change away(elsewhere.path());
        kestrix::test::write_data_directory(dir, "v3");
        manager.ReloadFromDisk();
        EXPECT_EQ(current_tag(manager), "v3");
    }
}
