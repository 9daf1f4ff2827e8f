#include "cld_parser.hpp"

#include "generation/combinations.hpp"

#include "activity/activity.hpp"
#include "activity/codes.hpp"
#include "inventory/inventory.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/must_find.hpp"
#include "vorel/core/quoted_input.hpp"

#include <sstream>

namespace kestrix::detail {

using vorel::mediator::parser_error_t;

namespace {

// Where the key of the token ends, after an activity code of the given
// length; npos when the rest does not continue a key.
std::size_t key_end(std::string_view token, std::size_t code_length) {
    std::size_t at = code_length;
    if (at + 1 < token.size() && token[at] == '_' && is_session_letter(token[at + 1])) {
        at += 2;
        if (at < token.size() && token[at] == '_') {
            // One or more section codes joined by '/'.
            do {
                ++at;
                if (at + 5 > token.size() || !is_section_code(token.substr(at, 5)))
                    return std::string_view::npos;
                at += 5;
            } while (at < token.size() && token[at] == '/');
        }
    } else if (at < token.size() && token[at] == '_') {
        return std::string_view::npos;
    }
    return at;
}

std::optional<cld_token> split_after_code(std::string_view token, std::size_t code_length) {
    if (token.size() < code_length || !is_activity_code(token.substr(0, code_length)))
        return std::nullopt;
    const std::size_t end = key_end(token, code_length);
    if (end == std::string_view::npos)
        return std::nullopt;
    cld_token split{std::string(token.substr(0, end)), {}};
    for (const char letter : token.substr(end)) {
        if (!is_session_letter(letter))
            return std::nullopt;
        split.sessions.push_back(session_type_from_letter(letter));
    }
    return split;
}

parser_error_t not_valid(const char* source) {
    return parser_error_t("not a valid course load file", "unknown", source);
}

} // namespace

std::optional<cld_token> split_cld_token(std::string_view token) {
    // An activity code is 8 characters (CHM247H1) or, without its campus
    // digit, 7 (CHM247H); at most one of the two can continue into a token.
    if (auto split = split_after_code(token, 8))
        return split;
    return split_after_code(token, 7);
}

void course_load::cld_parse_result::add(const std::string& token, const inventory& in,
                                        course_load_error_handler& handler) {
    auto split = split_cld_token(token);
    if (!split)
        throw not_valid("parse_cld_token");
    // The same cap as for computed configurations: each stored one costs a
    // configuration, its conflict cache and a timetable set.
    if (split->sessions.size() > max_configurations)
        throw parser_error_t("too many stored configurations (" + std::to_string(split->sessions.size()) +
                                 "; a course load holds at most " + std::to_string(max_configurations) + ")",
                             "unknown", "add");
    const activity* course = nullptr;
    try {
        course = &in.find_activity(split->key);
    } catch (const vorel::mediator::error_t&) {
        if (handler.CourseNotFound(split->key))
            throw;
        return;
    }
    if (!entries.empty() && entries.front().sessions.size() != split->sessions.size())
        throw not_valid("add");
    // A repeated line would select the course twice, and it would conflict
    // with itself in every configuration.
    if (!keys.insert(split->key).second)
        return;
    entries.push_back({course, std::move(split->key), std::move(split->sessions)});
}

void course_load::cld1_parser::parse(cld_parse_result& result, course_load_error_handler& handler) {
    std::string line;
    while (std::getline(in_, line))
        result.add(line, first_, handler);
    result.inventory_names.insert(first_.name());
}

course_load::cld3_parser::cld3_parser(std::istream& in, const std::deque<inventory>& inventories) : in_(in) {
    for (const auto& inv : inventories)
        inventories_.emplace(inv.name(), &inv);
}

void course_load::cld3_parser::parse(cld_parse_result& result, course_load_error_handler& handler) {
    std::string line;
    while (std::getline(in_, line)) {
        std::istringstream words(line);
        std::string name;
        std::string token;
        words >> name >> token;
        result.inventory_names.insert(name);
        const inventory* in = vorel::mediator::must_find(inventories_, name, vorel::mediator::quoted_input(name) + ": no such inventory file");
        result.add(token, *in, handler);
    }
}

} // namespace kestrix::detail
