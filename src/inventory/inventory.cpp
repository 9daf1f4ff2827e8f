/*
 * Keeps one faculty's activities in a map from three-character department prefix to a deque, so
 * activities added later never move earlier ones. Loading turns the file's text into an
 * inventory_token_stream, takes each session header with its sections, and files it through
 * add_session_to into a local map that is swapped in only when reading succeeds. Saving walks
 * departments, activities, sessions, meetings and sections back into a token stream, which prints
 * the file. Lookups narrow by prefix, then compare each activity's formed key.
 */
#include "inventory/inventory.hpp"

#include "activity/section_reader.hpp"
#include "alternate_week_exceptions.hpp"
#include "inventory/inventory_token_stream.hpp"
#include "vorel/core/atomic_file.hpp"
#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/must_find.hpp"
#include "vorel/core/quoted_input.hpp"

#include <algorithm>
#include <array>
#include <istream>

namespace kestrix::detail {

namespace {

// Whether some activity of the list, other than the last one, holds a session
// equal to s.
bool filed_before(const std::deque<activity>& list, const session& s) {
    // The last activity is the one add_session_to has just created, so the loop stops before it.
    // It is called only right after an emplace_back, so the list is never empty.
    for (auto it = list.begin(); it + 1 < list.end(); ++it)
        if (std::find(it->sessions().begin(), it->sessions().end(), s) != it->sessions().end())
            return true;
    return false;
}

// The whole remaining content of a stream, read in large blocks.
std::string read_all(std::istream& in) {
    std::string text;
    std::array<char, 1 << 16> block;
    // A short final read returns false but still sets gcount, so the tail is appended. The loop
    // ends on a read that yields nothing, which leaves eofbit and failbit set.
    while (in.read(block.data(), block.size()) || in.gcount() > 0)
        text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    return text;
}

// Whether a's key is key. Every key starts with the activity's code, so only
// activities of that code form their key; one whose key cannot be formed
// matches nothing (with a warning).
bool has_key(const activity& a, const std::string& key) {
    if (key.compare(0, a.code().size(), a.code()) != 0)
        return false;
    const auto formed = try_get_activity_key(a);
    return formed && *formed == key;
}

} // namespace

// path_ uses the member name_, which is already set because it is declared first; the parameter
// has been moved from.
inventory::inventory(std::string name, const std::filesystem::path& data_directory,
                     std::shared_ptr<const faculty_logic> rules,
                     std::shared_ptr<TimetableDataParser> parser)
    : name_(std::move(name)), path_(data_directory / name_),
      exceptions_path_(data_directory / "altwkexcept.txt"), parser_(std::move(parser)),
      rules_(std::move(rules)) {}

void inventory::add_session(const session_header& header, section_reader& reader) {
    add_session_to(activities_, this, header, reader);
}

void inventory::add_session_to(department_map& departments, const inventory* owner,
                               const session_header& header, section_reader& reader) {
    auto& list = departments[header.code.substr(0, 3)];
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const activity& a) { return a.code() == header.code; });
    if (found == list.end()) {
        list.emplace_back(owner, header, reader, activity_kind::normal);
        return;
    }
    // Elements of a deque keep their address when others are added at the end.
    activity& first = *found;
    // Only the type of the first activity's first session is compared. A matching title with a
    // different type becomes a further session of that activity rather than a new one.
    if (first.title() == header.title && first.sessions().front().type() != header.type) {
        first.add_session(header, reader);
        return;
    }
    const bool same_type = first.sessions().front().type() == header.type;
    // The entry is built as an activity, reading its sections from reader, before the duplicate
    // test, because filed_before compares whole sessions. A dropped duplicate has still consumed
    // those sections.
    list.emplace_back(owner, header, reader,
                      same_type ? activity_kind::seminar : activity_kind::split);
    if (filed_before(list, list.back().sessions().front())) {
        const std::string code = list.back().sessions().front().session_code();
        list.pop_back();
        report_duplicate_session(code);
        return;
    }
    // The first activity is relabelled only once the new one is kept. A same-type entry makes it a
    // seminar, another title makes a normal one split, and a seminar stays a seminar.
    if (same_type)
        first.set_kind(activity_kind::seminar);
    else if (first.kind() == activity_kind::normal)
        first.set_kind(activity_kind::split);
}

const activity& inventory::find_activity(const std::string& key) const {
    const std::string message = "Unable to locate " + vorel::mediator::quoted_input(key) + " in inventory";
    const auto& list = vorel::mediator::must_find(activities_, key.substr(0, 3), message);
    return vorel::mediator::must_find_if(list, [&](const activity& a) { return has_key(a, key); }, message);
}

const activity* inventory::try_find_activity(const std::string& key) const {
    const auto found = activities_.find(key.substr(0, 3));
    if (found == activities_.end())
        return nullptr;
    for (const auto& a : found->second)
        if (has_key(a, key))
            return &a;
    return nullptr;
}

void inventory::load(inventory_token_stream& stream) {
    // Exceptions go in first because read_section consults them for each section the loop takes.
    stream.set_exceptions(read_alternate_week_exceptions(exceptions_path_));
    // Filing into a local map means a throw from the data or from the check below leaves
    // activities_ as it was.
    department_map read;
    while (auto header = stream.read_session_header())
        add_session_to(read, this, *header, stream);
    if (read.empty())
        throw vorel::mediator::parser_error_t("Inventory has no activities - something went wrong",
                                              "unknown", "load");
    // The new activities already point at this inventory; swapping the maps
    // moves no activity.
    activities_.swap(read);
}

void inventory::load() {
    vorel::mediator::ifstream in(path_, std::ios_base::binary);
    const std::string text = read_all(in);
    in.check_read();
    inventory_token_stream stream(rules_.get());
    read_inventory_text(text, stream);
    load(stream);
}

void inventory::load(std::istream& in) {
    const std::string text = read_all(in);
    // Only bad() is tested, because read_all always leaves failbit set at the end of the stream.
    if (in.bad())
        throw vorel::mediator::error_t("Failed to read inventory " + name_, "unknown", "load");
    inventory_token_stream stream(rules_.get());
    read_inventory_text(text, stream);
    load(stream);
}

inventory_token_stream inventory::to_token_stream() const {
    inventory_token_stream stream(rules_.get());
    for (const auto& [prefix, list] : activities_) {
        for (const auto& a : list) {
            for (const auto& s : a.sessions()) {
                stream.add_code(s.session_code());
                stream.add_title(a.title());
                for (const auto& m : s.meetings()) {
                    for (const auto& section : m.sections()) {
                        // Instructors become one word joined by '/', which read_section splits
                        // again; a section with none is written as TBA.
                        std::string instructors;
                        for (const auto& name : section.instructors()) {
                            if (!instructors.empty())
                                instructors += '/';
                            instructors += name;
                        }
                        if (instructors.empty())
                            instructors = "TBA";
                        // Merged sections hold their codes joined by '/'. Each code becomes its
                        // own entry with the same instructors and timeslots, so L0101/L0201 gives
                        // two entries; empty pieces between slashes are skipped.
                        std::string_view codes = section.codes();
                        while (!codes.empty()) {
                            const auto slash = codes.find('/');
                            const auto code = codes.substr(0, slash);
                            if (!code.empty()) {
                                stream.add_section(code);
                                stream.add_instructor(instructors);
                                stream.add_timeslots(section.timeslots_text());
                            }
                            codes.remove_prefix(slash == std::string_view::npos ? codes.size()
                                                                                 : slash + 1);
                        }
                    }
                }
            }
        }
    }
    return stream;
}

std::size_t inventory::activity_count() const {
    std::size_t count = 0;
    for (const auto& [department, list] : activities_)
        count += list.size();
    return count;
}

void inventory::print(std::ostream& out) const { to_token_stream().print(out); }

void inventory::save(const std::filesystem::path& path) const {
    // The stream is built first, so an invalid code throws before the file is touched.
    const inventory_token_stream stream = to_token_stream();
    vorel::mediator::write_file_atomically(path, [&](std::ostream& out) { stream.print(out); });
}

} // namespace kestrix::detail
