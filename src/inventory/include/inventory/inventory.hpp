#pragma once
// One faculty inventory ("courses_eng.txt"): its activities grouped by
// department prefix. Activities are created in place and never move, so the
// pointers that sessions, study sessions and course loads hold stay valid for
// the inventory's life. An inventory itself does not move either.

#include "activity/activity.hpp"
#include "activity/session_header.hpp"

#include <deque>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

namespace kestrix::detail {

class faculty_logic;
class inventory_token_stream;
class section_reader;
class TimetableDataParser;

class inventory {
public:
    /// Department prefix (first three characters of the activity code) to its
    /// activities in the order they were created.
    using department_map = std::map<std::string, std::deque<activity>>;

    /// An empty inventory of file `name` in data_directory; its exceptions file
    /// is "altwkexcept.txt" in the same directory.
    inventory(std::string name, const std::filesystem::path& data_directory,
              std::shared_ptr<const faculty_logic> rules,
              std::shared_ptr<TimetableDataParser> parser = nullptr);

    inventory(const inventory&) = delete;
    inventory& operator=(const inventory&) = delete;

    /// The file name, e.g. "courses_eng.txt".
    const std::string& name() const { return name_; }
    /// Data directory joined with the name.
    const std::filesystem::path& path() const { return path_; }
    /// Data directory joined with "altwkexcept.txt".
    const std::filesystem::path& exceptions_path() const { return exceptions_path_; }
    const department_map& activities() const { return activities_; }
    /// The number of activities (courses) over every department.
    std::size_t activity_count() const;
    const std::shared_ptr<const faculty_logic>& rules() const { return rules_; }
    const std::shared_ptr<TimetableDataParser>& parser() const { return parser_; }

    /// Replaces the activities with those read from the stream: reads the
    /// exceptions file into the stream, then files every session header and
    /// its sections (add_session) until no header can be read; tokens left
    /// over are ignored. Throws parser_error_t "Inventory has no activities -
    /// something went wrong" (source "load") when nothing was read, the errors
    /// of the data it reads, and error_t "Failed to open file '...'" (source
    /// "ifstream") without an exceptions file. On any failure the activities
    /// stay as they were.
    void load(inventory_token_stream& stream);

    /// Reads the inventory's file (checked input stream) and loads it.
    void load();

    /// Reads an inventory file's text from an open stream and loads it. Throws
    /// error_t (source "load") when the stream fails while being read.
    void load(std::istream& in);

    /// The activities as a token stream with this inventory's rules, in
    /// department, activity, session, meeting and section order; merged
    /// sections become one entry per code.
    inventory_token_stream to_token_stream() const;

    /// Prints to_token_stream() in the inventory file format.
    void print(std::ostream& out) const;

    /// Writes the inventory file to path atomically: on any failure the file
    /// at path keeps its old content (or stays absent) and error_t is thrown
    /// ("Failed to open file '" + path + "'" or "Failed to write file '" +
    /// path + "'", source "ofstream").
    void save(const std::filesystem::path& path) const;

    /// Files one session entry: a new activity when the code is new; a seminar
    /// activity when the code's first activity already has a session of this
    /// type; a further session of that activity when the title matches;
    /// otherwise a split activity. An entry equal to a session already filed
    /// under the code is dropped with the duplicate warning.
    void add_session(const session_header& header, section_reader& reader);

    /// The activity whose get_activity_key() is key. Throws error_t "Unable to
    /// locate " + key + " in inventory" (source "must_find" when the department
    /// is unknown, "must_find_if" when it has no such activity).
    const activity& find_activity(const std::string& key) const;

    /// The activity whose get_activity_key() is key, or null.
    const activity* try_find_activity(const std::string& key) const;

private:
    static void add_session_to(department_map& departments, const inventory* owner,
                               const session_header& header, section_reader& reader);

    std::string name_;
    std::filesystem::path path_;
    std::filesystem::path exceptions_path_;
    department_map activities_;
    std::shared_ptr<TimetableDataParser> parser_;
    std::shared_ptr<const faculty_logic> rules_;
};

} // namespace kestrix::detail
