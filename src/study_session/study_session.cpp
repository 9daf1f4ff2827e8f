/*
 * Turns the lines of a sessions file into study_session objects that point at inventories in the
 * caller's deque, and answers lookups over them. match_session_line splits a line into a name, a
 * default flag and an inventory list, all as views into the line. The constructor copies the name
 * with '_' turned into spaces and resolves each listed file name to an inventory pointer.
 * load_study_sessions builds one session per line and then checks the default count;
 * list_study_sessions and deduce_study_session only read the loaded vector.
 */
#include "study_session/study_session.hpp"

#include "activity/text.hpp"
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"
#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/must_find.hpp"
#include "vorel/core/quoted_input.hpp"

#include <algorithm>
#include <istream>
#include <map>
#include <optional>

namespace kestrix::detail {

namespace {

using vorel::mediator::error_t;

// The inventory list is split at these only.
bool is_list_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct session_line {
    std::string_view name;
    bool is_default = false;
    std::string_view inventory_list;
};

// name, white space, [DEFAULT white space], word (white space word)*, white space*.
std::optional<session_line> match_session_line(std::string_view line) {
    // The name runs up to the first white space. A line that starts with white space, an empty
    // line included, leaves pos at 0, and a line with no white space after the name reaches the
    // end; both are rejected.
    std::size_t pos = 0;
    while (pos < line.size() && !is_white_space(line[pos]))
        ++pos;
    if (pos == 0 || pos == line.size())
        return std::nullopt;
    session_line match;
    match.name = line.substr(0, pos);
    while (pos < line.size() && is_white_space(line[pos]))
        ++pos;
    std::string_view rest = line.substr(pos);
    // Trailing white space is stripped so that the DEFAULT check and the loop that skips white
    // space after the keyword always find a non-white character to stop at.
    while (!rest.empty() && is_white_space(rest.back()))
        rest.remove_suffix(1);
    if (rest.empty())
        return std::nullopt;
    // "DEFAULT" counts only when white space and a further word follow it;
    // otherwise it is the (only) inventory name.
    constexpr std::string_view keyword = "DEFAULT";
    // Example: "Summer_2014 DEFAULT a.txt" sets is_default and leaves "a.txt". In "Summer_2014
    // DEFAULT" the rest is not longer than the keyword, so "DEFAULT" becomes the inventory list.
    if (rest.size() > keyword.size() && rest.substr(0, keyword.size()) == keyword &&
        is_white_space(rest[keyword.size()])) {
        match.is_default = true;
        rest.remove_prefix(keyword.size());
        while (is_white_space(rest.front()))
            rest.remove_prefix(1);
    }
    match.inventory_list = rest;
    return match;
}

} // namespace

study_session::study_session(std::string_view line, const std::deque<inventory>& inventories) {
    const auto match = match_session_line(line);
    if (!match)
        throw error_t("Invalid sessions.txt file!", "unknown", "study_session");
    name_ = std::string(match->name);
    // Example: "Fall/Winter_2013-14" becomes "Fall/Winter 2013-14".
    std::replace(name_.begin(), name_.end(), '_', ' ');
    is_default_ = match->is_default;
    std::string_view list = match->inventory_list;
    // The list is cut at each separator, and runs of separators give empty pieces (end 0), which
    // are skipped. Example: "a.txt  b.txt" gives "a.txt", an empty piece, then "b.txt".
    while (!list.empty()) {
        std::size_t end = 0;
        while (end < list.size() && !is_list_separator(list[end]))
            ++end;
        if (end > 0) {
            const std::string piece(list.substr(0, end));
            const inventory& found = vorel::mediator::must_find_if(
                inventories, [&](const inventory& inv) { return inv.name() == piece; },
                "Unable to find inventory " + vorel::mediator::quoted_input(piece) + ", required by session " + vorel::mediator::quoted_input(name_));
            inventories_.push_back(&found);
        }
        // One separator is dropped after each piece; the last piece has none after it.
        list.remove_prefix(end == list.size() ? end : end + 1);
    }
}

std::string study_session::faculty_names() const {
    std::string names;
    // Names follow the order of inventories_, so a faculty shared by two inventories appears
    // twice.
    for (const inventory* inv : inventories_) {
        if (!names.empty())
            names += ", ";
        names += inv->rules()->faculty_name();
    }
    return names;
}

const activity& study_session::find_activity(const std::string& key) const {
    // Inventories are searched in listed order, so when two have the key the earlier one wins.
    for (const inventory* inv : inventories_)
        if (const activity* found = inv->try_find_activity(key))
            return *found;
    throw error_t("Cannot find activity " + vorel::mediator::quoted_input(key) + " in the inventories of study session " + vorel::mediator::quoted_input(name_),
                  "unknown", "find_activity");
}

std::vector<study_session> load_study_sessions(std::istream& in,
                                               const std::deque<inventory>& inventories) {
    std::vector<study_session> sessions;
    std::string line;
    // Every line, blank ones included, must parse, and the first bad line throws before the
    // default count is checked. A stream with no lines gives zero defaults and throws as well.
    while (std::getline(in, line))
        sessions.emplace_back(line, inventories);
    const auto defaults = std::count_if(sessions.begin(), sessions.end(),
                                        [](const study_session& s) { return s.is_default(); });
    if (defaults != 1)
        throw error_t("Invalid study sessions file", "There must be exactly one default study session",
                      "load_study_sessions");
    return sessions;
}

std::vector<study_session> load_study_sessions(const std::filesystem::path& file,
                                               const std::deque<inventory>& inventories) {
    // In binary mode a line ending in "\r\n" keeps its '\r' after getline; is_list_separator
    // treats '\r' as a separator.
    vorel::mediator::ifstream in(file, std::ios_base::binary);
    auto sessions = load_study_sessions(static_cast<std::istream&>(in), inventories);
    in.check_read();
    return sessions;
}

std::vector<study_session_listing> list_study_sessions(const std::vector<study_session>& sessions) {
    std::vector<study_session_listing> listing;
    for (const auto& s : sessions)
        listing.push_back({s.name(), s.faculty_names(), s.is_default()});
    return listing;
}

const study_session& deduce_study_session(const std::set<std::string>& inventory_names,
                                          const std::vector<study_session>& sessions) {
    // Maps each inventory name to its one session. emplace fails for a name already mapped,
    // whether another session listed it or the same session listed it twice.
    std::map<std::string, const study_session*> owner;
    for (const auto& s : sessions)
        for (const inventory* inv : s.inventories())
            if (!owner.emplace(inv->name(), &s).second)
                throw error_t("Invalid study sessions file",
                              "One inventory can only belong to one study session",
                              "deduce_study_session");
    const study_session* result = nullptr;
    // Example: with session A listing x and y and session B listing z, the names {x, y} give A,
    // {x, z} throws the duplicate-object error at z, and an empty set throws the no-object error.
    for (const auto& name : inventory_names) {
        const study_session* s =
            vorel::mediator::must_find(owner, name, "mapped: no mapping for this key");
        if (result && result != s)
            throw error_t("uniqueness constraint violated: duplicate object", "unknown",
                          "deduce_study_session");
        result = s;
    }
    if (!result)
        throw error_t("uniqueness constraint violated: no object at all", "unknown",
                      "deduce_study_session");
    return *result;
}

} // namespace kestrix::detail
