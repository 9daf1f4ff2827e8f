#pragma once
// How much memory the timetables may take: not the machine's, but what this
// process can really have now, whatever else runs and whatever limits were
// set for it. And the words that tell a student when it was not enough.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kestrix::detail {

/// What the system says about the memory this process may still use; each
/// figure is absent when it is not known or there is no such limit.
struct memory_facts {
    /// MemAvailable of meminfo: memory that can be had without swapping.
    std::optional<std::uint64_t> available;
    /// The address-space limit (RLIMIT_AS) less the address space in use.
    std::optional<std::uint64_t> address_space_left;
    /// The data limit (RLIMIT_DATA, which counts private mappings) less the
    /// data in use.
    std::optional<std::uint64_t> data_left;
    /// The tightest memory limit of the process's control group and the
    /// groups above it (cgroup v2 memory.max, v1 memory.limit_in_bytes)
    /// less that group's usage.
    std::optional<std::uint64_t> control_group_left;
};

/// Reads the facts of this process from proc_root (meminfo, self/limits,
/// self/status, self/cgroup) and cgroup_root (the control group file
/// systems). Missing or unreadable files leave their figures absent.
memory_facts read_memory_facts(const std::filesystem::path& proc_root = "/proc",
                               const std::filesystem::path& cgroup_root = "/sys/fs/cgroup");

/// The smallest of the known figures; the machine's physical memory when
/// none is known.
std::uint64_t usable_memory(const memory_facts& facts);

/// usable_memory of this process now.
std::uint64_t usable_memory();

/// What happened when memory ran short.
enum class memory_shortage {
    timetables_kept,   ///< generation kept `count` timetables and left the rest out
    generation_failed, ///< generation could not go on at all
    sort_refused,      ///< a set of `count` timetables cannot be sorted
};

/// The words shown to the student (by the command line and the window
/// program alike): what happened, in numbers where there are any, and what
/// to do about it.
std::string memory_shortage_text(memory_shortage what, std::uint64_t count = 0);

} // namespace kestrix::detail
