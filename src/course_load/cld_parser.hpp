#pragma once
// Reading the course lines of a course load file. After the magic line
// ("CLD1", "CLD2" or "CLD3") every line names one course:
//   CLD2, CLD3: inventory file name, white space, course token
//   CLD1:       the course token alone (the whole line); every course is in
//               the first inventory, "courses_artsci.txt"
// A course token is an activity key (CHM247H1, CHM247H1_F, CHM299H1_F_L0101,
// or CHM299H1_F_L0101/L0201 for a seminar whose first section was merged)
// followed by one session letter per stored configuration (MAT137Y1YY).

#include "course_load.hpp"

#include <deque>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kestrix::detail {

class activity;
class inventory;

/// A course token taken apart.
struct cld_token {
    std::string key;
    std::vector<session_type> sessions; ///< one per stored configuration

    friend bool operator==(const cld_token&, const cld_token&) = default;
};

/// Matches the whole token: an activity code, optionally '_' and a session
/// letter, that optionally followed by '_' and section codes joined by '/',
/// then any number of session letters. Nothing when it does not match.
std::optional<cld_token> split_cld_token(std::string_view token);

/// The courses of a course load file, in line order, and the inventories
/// its lines name.
struct course_load::cld_parse_result {
    struct entry {
        const activity* course = nullptr;
        std::string key;
        std::vector<session_type> sessions;
    };

    std::vector<entry> entries;
    std::set<std::string> inventory_names;
    /// The keys of the entries.
    std::unordered_set<std::string> keys;

    /// Adds the course of one token from the given inventory. Throws
    /// parser_error_t "not a valid course load file" for a token that does
    /// not match (source "parse_cld_token") or whose letter count differs
    /// from the first entry's (source "add"), and "too many stored
    /// configurations (N; ...)" (source "add") for more letters than
    /// max_configurations. A course the inventory does not
    /// have goes to the handler: false skips the line, true rethrows the
    /// lookup error. A line repeating the key of an earlier one is skipped.
    void add(const std::string& token, const inventory& in, course_load_error_handler& handler);
};

class course_load::cld_parser {
public:
    virtual ~cld_parser() = default;
    /// Reads every line after the magic line until the end of the stream.
    virtual void parse(cld_parse_result& result, course_load_error_handler& handler) = 0;
};

class course_load::cld1_parser : public cld_parser {
public:
    cld1_parser(std::istream& in, const inventory& first) : in_(in), first_(first) {}
    void parse(cld_parse_result& result, course_load_error_handler& handler) override;

private:
    std::istream& in_;
    const inventory& first_;
};

class course_load::cld3_parser : public cld_parser {
public:
    cld3_parser(std::istream& in, const std::deque<inventory>& inventories);
    /// A line naming no inventory of the data (an empty line too) fails
    /// through must_find with name + ": no such inventory file".
    void parse(cld_parse_result& result, course_load_error_handler& handler) override;

private:
    std::istream& in_;
    std::map<std::string, const inventory*> inventories_;
};

} // namespace kestrix::detail
