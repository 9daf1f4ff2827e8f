/*
 * Tests how memory limits are gathered and combined. system_files writes a fake meminfo, limits
 * and status under a temporary root, and each test adds control group files before read(). Each
 * figure becomes the memory left under that limit, or nullopt when there is no limit, and
 * usable_memory takes the smallest figure that is present. One test forks a child that lowers its
 * real address space limit and checks the live budget functions, reporting the result through its
 * exit code. A last test checks the wording of the shortage messages.
 */
#include "kestrix/memory_budget.hpp"

#include "generation/generation_run.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

using namespace kestrix::detail;
using kestrix::test::temp_dir;

// One mebibyte in bytes.
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// A /proc and a control group tree of a process with every kind of limit.
struct system_files {
    // A single temporary root holds both the proc and the cgroup trees.
    temp_dir root;

    system_files() {
        // MemAvailable of 8388608 kB is 8192 MiB, which the first test expects as available.
        put("proc/meminfo", "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
                            "MemAvailable:    8388608 kB\n");
        // An address space soft limit of 3221225472 bytes (3072 MiB) minus the VmSize of 1024 MiB
        // leaves 2048 MiB. The unlimited data size yields no data figure.
        put("proc/self/limits",
            "Limit                     Soft Limit           Hard Limit           Units     \n"
            "Max data size             unlimited            unlimited            bytes     \n"
            "Max address space         3221225472           unlimited            bytes     \n");
        // A VmData of 524288 kB (512 MiB) against the 1073741824-byte data limit of the second
        // test leaves 512 MiB.
        put("proc/self/status", "Name:\tkestrix\nVmSize:\t 1048576 kB\nVmData:\t  524288 kB\n");
    }
    void put(const std::string& name, const std::string& content) {
        // Parent directories are made first so that nested names such as proc/self/limits can be
        // written.
        std::filesystem::create_directories((root / name).parent_path());
        root.write(name, content);
    }
    memory_facts read() const { return read_memory_facts(root / "proc", root / "cgroup"); }
};

TEST(MemoryFacts, ComeFromAvailableMemoryTheLimitsAndTheControlGroups) {
    system_files files;
    // cgroup v2: the group above the process's is the tight one.
    files.put("proc/self/cgroup", "0::/user.slice/kestrix.scope\n");
    // The parent group allows 2 GiB and uses 1.5 GiB, which leaves 512 MiB. The scope's "max" sets
    // no limit of its own. usable_memory is then min(8192, 2048, 512) MiB.
    files.put("cgroup/user.slice/memory.max", "2147483648\n");
    files.put("cgroup/user.slice/memory.current", "1610612736\n");
    files.put("cgroup/user.slice/kestrix.scope/memory.max", "max\n");
    files.put("cgroup/user.slice/kestrix.scope/memory.current", "1000\n");
    const auto facts = files.read();
    EXPECT_EQ(facts.available, 8192 * MiB);
    EXPECT_EQ(facts.address_space_left, 2048 * MiB);
    EXPECT_EQ(facts.data_left, std::nullopt);
    EXPECT_EQ(facts.control_group_left, 512 * MiB);
    EXPECT_EQ(usable_memory(facts), 512 * MiB);
}

TEST(MemoryFacts, ReadVersionOneControlGroupsAndTreatHugeLimitsAsNone) {
    system_files files;
    files.put("proc/self/limits", "Max data size             1073741824           unlimited            bytes\n");
    // Version-one lines read id:controllers:path. The line that lists memory points to
    // cgroup/memory/job.
    files.put("proc/self/cgroup", "5:cpu,memory:/job\n4:pids:/job\n");
    // A limit this large counts as no limit at all, so control_group_left stays empty.
    files.put("cgroup/memory/job/memory.limit_in_bytes", "9223372036854771712\n");
    files.put("cgroup/memory/job/memory.usage_in_bytes", "4096\n");
    auto facts = files.read();
    EXPECT_EQ(facts.data_left, 512 * MiB);
    EXPECT_EQ(facts.address_space_left, std::nullopt);
    EXPECT_EQ(facts.control_group_left, std::nullopt);

    // A 256 MiB limit minus 4096 bytes in use. This is below the 512 MiB data figure, so it
    // becomes the usable memory.
    files.put("cgroup/memory/job/memory.limit_in_bytes", "268435456\n");
    facts = files.read();
    EXPECT_EQ(facts.control_group_left, 256 * MiB - 4096);
    EXPECT_EQ(usable_memory(facts), 256 * MiB - 4096);
}

// With no files at all, every figure is absent and the fallback is the physical page count times
// the page size.
TEST(MemoryFacts, WithoutAnyFigureTheMachinesMemoryIsTheLimit) {
    const temp_dir empty;
    const auto facts = read_memory_facts(empty / "proc", empty / "cgroup");
    EXPECT_FALSE(facts.available || facts.address_space_left || facts.data_left || facts.control_group_left);
    EXPECT_EQ(usable_memory(facts),
              static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(sysconf(_SC_PAGE_SIZE)));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The sanitizers reserve terabytes of address space up front: no address
// space limit can be set under them.
TEST(MemoryBudget, AnAddressSpaceLimitOfTheProcessBoundsTheBudget) {
    // The limit is set in a forked child so that the test process keeps its own limits. Exit code
    // 2 means the setup failed and 1 means the bounds did not hold.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        std::uint64_t size_kb = 0;
        // VmSize is given in kB after the seven-character key.
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                size_kb = std::stoull(line.substr(7));
        // The limit is the current size plus 256 MiB, so about 256 MiB of address space is left.
        const rlimit limit{size_kb * 1024 + 256 * MiB, RLIM_INFINITY};
        if (size_kb == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        // The default storage budget must come out above 64 MiB and at most 128 MiB of the roughly
        // 256 MiB usable.
        const bool bounded = usable_memory() <= 256 * MiB && default_storage_budget() <= 128 * MiB &&
                             default_storage_budget() > 64 * MiB;
        _exit(bounded ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must exit normally, not through a signal, before its code means anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

TEST(MemoryShortageText, TellsWhatHappenedAndWhatToDo) {
    // Counts are written with thousands separators, and a count of 1 takes the singular "timetable
    // was".
    EXPECT_EQ(memory_shortage_text(memory_shortage::timetables_kept, 12345678),
              "There was not enough memory for every timetable: 12,345,678 timetables were kept and the others were "
              "left out. To see them all, choose the term of some of your half-courses, or select fewer courses.");
    EXPECT_EQ(memory_shortage_text(memory_shortage::timetables_kept, 1),
              "There was not enough memory for every timetable: 1 timetable was kept and the others were left out. "
              "To see them all, choose the term of some of your half-courses, or select fewer courses.");
    EXPECT_EQ(memory_shortage_text(memory_shortage::generation_failed),
              "There is not enough memory to generate these timetables. To need less, choose the term of some of "
              "your half-courses, or select fewer courses.");
    EXPECT_EQ(memory_shortage_text(memory_shortage::sort_refused, 1000),
              "There is not enough memory to sort these 1,000 timetables. To have fewer timetables to sort, choose "
              "the term of some of your half-courses, or select fewer courses.");
}

} // namespace
