/*
 * Estimates how many bytes the process may still allocate by reading text files under a proc root
 * and a control group root, and builds the messages shown when memory runs short.
 * read_memory_facts gathers four optional figures: the system's available memory, the room left
 * under the address-space and data-size soft limits, and the tightest room left in any memory
 * control group the process is in. usable_memory takes the smallest figure that is known, and
 * falls back to physical memory when none is. A field that is missing, not a plain number or out
 * of range becomes nothing rather than zero, so it never narrows the estimate.
 */
#include "kestrix/memory_budget.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

namespace fs = std::filesystem;

namespace {

// Limits from here on mean "none": cgroup v1 writes 2^63 rounded down to a
// page for an unlimited group.
constexpr std::uint64_t no_limit_from = std::uint64_t{1} << 60;
// Caps how many lines are read from one file, so an unexpectedly long file cannot grow the vector
// without bound.
constexpr std::size_t max_line_count = 4096;

// A missing or unreadable file yields no lines, because getline fails at once on a stream that did
// not open.
std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    std::string line;
    while (lines.size() < max_line_count && std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::optional<std::uint64_t> number(std::string_view text) {
    // At most 19 digits: even 19 nines is below 2^64, so the accumulation below cannot wrap.
    // Longer text, signs, spaces and any other non-digit are refused.
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The first word after the label of the line that starts with label.
std::optional<std::string> word_after(const std::vector<std::string>& lines, std::string_view label) {
    for (const auto& line : lines) {
        if (!line.starts_with(label))
            continue;
        // The first word after the label is the value, e.g. "Max address space  unlimited
        // unlimited  bytes" gives "unlimited", which number() then refuses.
        std::istringstream words(line.substr(label.size()));
        std::string word;
        if (words >> word)
            return word;
    }
    return std::nullopt;
}

// "MemAvailable:  123 kB" and the like, in bytes.
std::optional<std::uint64_t> kilobytes_field(const std::vector<std::string>& lines, std::string_view label) {
    const auto word = word_after(lines, label);
    if (!word)
        return std::nullopt;
    const auto value = number(*word);
    // The 2^50 cap keeps the product with 1024 below 2^60, so it cannot overflow; "MemAvailable:
    // 2048 kB" gives 2097152.
    if (!value || *value > (std::uint64_t{1} << 50))
        return std::nullopt;
    return *value * 1024;
}

// The soft limit of a line of /proc/<pid>/limits; nothing when unlimited.
std::optional<std::uint64_t> soft_limit(const std::vector<std::string>& lines, std::string_view label) {
    const auto word = word_after(lines, label);
    if (!word)
        return std::nullopt;
    const auto value = number(*word);
    // Both "unlimited" (not a number) and a value of at least no_limit_from count as no limit.
    if (!value || *value >= no_limit_from)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> left_of(std::optional<std::uint64_t> limit, std::optional<std::uint64_t> used) {
    if (!limit)
        return std::nullopt;
    const std::uint64_t in_use = used.value_or(0);
    // Usage at or above the limit gives 0 rather than wrapping; unknown usage counts as 0, so the
    // whole limit counts as room.
    return *limit > in_use ? *limit - in_use : 0;
}

std::optional<std::uint64_t> file_number(const fs::path& file) {
    const auto lines = lines_of(file);
    if (lines.empty())
        return std::nullopt;
    return number(lines.front());
}

// The tightest room left in the groups from group up to base.
std::optional<std::uint64_t> control_group_room(const fs::path& base, const std::string& group,
                                                const char* limit_file, const char* usage_file) {
    // Making the group relative keeps base / relative under base; a path that still contains ".."
    // after normalising is refused.
    fs::path relative = fs::path(group).relative_path().lexically_normal();
    if (relative.string().find("..") != std::string::npos)
        return std::nullopt;
    fs::path directory = relative.empty() ? base : base / relative;
    std::error_code error;
    // In a control group namespace the process's own group may be the
    // mounted root: start at the deepest group that is there.
    while (directory != base && !fs::is_directory(directory, error))
        directory = directory.parent_path();
    // Takes the minimum room over every level that has a real limit; levels without a readable
    // limit or with one of at least no_limit_from are passed over. E.g. a child limited to 1024
    // MiB using 200 MiB (room 824 MiB) under a parent limited to 512 MiB using 400 MiB gives 112
    // MiB.
    std::optional<std::uint64_t> room;
    for (;;) {
        const auto limit = file_number(directory / limit_file);
        if (limit && *limit < no_limit_from) {
            const auto left = left_of(limit, file_number(directory / usage_file));
            // Dereferencing left needs no check: a known limit always makes left_of return a
            // value.
            room = room ? std::min(*room, *left) : *left;
        }
        // The second test also ends the walk at a path's root, where parent_path no longer changes
        // the path.
        if (directory == base || directory.parent_path() == directory)
            break;
        directory = directory.parent_path();
    }
    return room;
}

std::optional<std::uint64_t> smaller(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

std::uint64_t physical_memory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0)
        return std::uint64_t{1} << 30;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

// Puts a comma before each digit that has a multiple of three digits from it to the end: 1234567
// gives "1,234,567".
std::string grouped(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

} // namespace

memory_facts read_memory_facts(const fs::path& proc_root, const fs::path& cgroup_root) {
    memory_facts facts;
    facts.available = kilobytes_field(lines_of(proc_root / "meminfo"), "MemAvailable:");

    const auto limits = lines_of(proc_root / "self" / "limits");
    const auto status = lines_of(proc_root / "self" / "status");
    facts.address_space_left = left_of(soft_limit(limits, "Max address space"), kilobytes_field(status, "VmSize:"));
    facts.data_left = left_of(soft_limit(limits, "Max data size"), kilobytes_field(status, "VmData:"));

    for (const auto& line : lines_of(proc_root / "self" / "cgroup")) {
        // hierarchy:controllers:path; v2 has no controllers.
        const auto first = line.find(':');
        // When there is no first colon, searching from npos finds nothing, so the check below
        // skips the line.
        const auto second = line.find(':', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        std::optional<std::uint64_t> room;
        if (controllers.empty()) {
            room = control_group_room(cgroup_root, group, "memory.max", "memory.current");
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            room = control_group_room(cgroup_root / "memory", group, "memory.limit_in_bytes", "memory.usage_in_bytes");
        }
        // Every memory group line is combined, so the tightest of them wins.
        facts.control_group_left = smaller(facts.control_group_left, room);
    }
    return facts;
}

std::uint64_t usable_memory(const memory_facts& facts) {
    auto known = smaller(smaller(facts.available, facts.address_space_left),
                         smaller(facts.data_left, facts.control_group_left));
    // The smallest known figure; when all four are unknown, physical memory stands in.
    return known ? *known : physical_memory();
}

std::uint64_t usable_memory() { return usable_memory(read_memory_facts()); }

std::string memory_shortage_text(memory_shortage what, std::uint64_t count) {
    const std::string advice = "choose the term of some of your half-courses, or select fewer courses";
    switch (what) {
    case memory_shortage::timetables_kept:
        return "There was not enough memory for every timetable: " + grouped(count) +
               (count == 1 ? " timetable was" : " timetables were") +
               " kept and the others were left out. To see them all, " + advice + ".";
    case memory_shortage::generation_failed:
        return "There is not enough memory to generate these timetables. To need less, " + advice + ".";
    case memory_shortage::sort_refused:
        return "There is not enough memory to sort these " + grouped(count) +
               " timetables. To have fewer timetables to sort, " + advice + ".";
    }
    // Reached only for a value outside the enumerators handled above, which gives empty text.
    return {};
}

} // namespace kestrix::detail
