#include "cell_text.hpp"

#include <array>
#include <string_view>

namespace kestrix::detail {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool matches_at(std::string_view text, std::size_t at, std::string_view pattern, bool ignore_case) {
    if (text.size() - at < pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char a = text[at + i];
        const char b = pattern[i];
        if (ignore_case ? lower(a) != lower(b) : a != b)
            return false;
    }
    return true;
}

/// One pass over text: every non-overlapping occurrence of pattern, left to
/// right, for which accept(text, position) holds, becomes replacement. The
/// inserted text is never searched again.
template <class Accept>
void replace_where(std::string& text, std::string_view pattern, std::string_view replacement,
                   bool ignore_case, Accept accept) {
    if (pattern.empty() || text.size() < pattern.size())
        return;
    std::string result;
    std::size_t copied = 0;
    std::size_t at = 0;
    bool changed = false;
    while (at + pattern.size() <= text.size()) {
        if (matches_at(text, at, pattern, ignore_case) && accept(std::string_view(text), at)) {
            if (!changed) {
                result.reserve(text.size());
                changed = true;
            }
            result.append(text, copied, at - copied);
            result.append(replacement);
            at += pattern.size();
            copied = at;
        } else {
            ++at;
        }
    }
    if (!changed)
        return;
    result.append(text, copied, std::string::npos);
    text.swap(result);
}

void replace_all(std::string& text, std::string_view pattern, std::string_view replacement,
                 bool ignore_case = false) {
    replace_where(text, pattern, replacement, ignore_case,
                  [](std::string_view, std::size_t) { return true; });
}

void delete_all(std::string& text, std::string_view pattern) {
    replace_all(text, pattern, "");
}

/// "pm" is the suffix of a time only when a digit stands before it, possibly
/// with spaces in between ("3pm", "10 pm"); "Development" keeps its letters.
bool follows_time(std::string_view text, std::size_t at) {
    std::size_t before = at;
    while (before > 0 && text[before - 1] == ' ')
        --before;
    return before > 0 && is_digit(text[before - 1]);
}

/// Deletes "(note...)" and "(Note...)" up to the first ")" after "(note".
void delete_notes(std::string& text) {
    static constexpr std::string_view tail = "ote";
    std::string result;
    std::size_t copied = 0;
    std::size_t at = 0;
    bool changed = false;
    while (true) {
        const std::size_t open = text.find('(', at);
        if (open == std::string::npos)
            break;
        const bool is_note = open + 5 <= text.size() && (text[open + 1] == 'n' || text[open + 1] == 'N') &&
                             std::string_view(text).substr(open + 2, tail.size()) == tail;
        if (!is_note) {
            at = open + 1;
            continue;
        }
        const std::size_t close = text.find(')', open + 5);
        if (close == std::string::npos)
            break; // no later remark can be closed either
        if (!changed) {
            result.reserve(text.size());
            changed = true;
        }
        result.append(text, copied, open - copied);
        at = copied = close + 1;
    }
    if (!changed)
        return;
    result.append(text, copied, std::string::npos);
    text.swap(result);
}

} // namespace

void decode_cell(std::string& cell) {
    std::string text;
    text.reserve(cell.size());
    // The current segment is a tag from its "<" until its ">"; only text
    // segments are kept, so an unclosed tag swallows the rest of the cell.
    bool in_tag = false;
    for (const char c : cell) {
        if (c == '<')
            in_tag = true;
        else if (c == '>' && in_tag)
            in_tag = false;
        else if (!in_tag)
            text.push_back(c);
    }
    replace_all(text, "&quot;", "\"");
    replace_all(text, "&amp;", "&");
    delete_all(text, "&nbsp;");
    delete_all(text, "&nbsp");
    cell.swap(text);
}

void clean_cell(std::string& cell) {
    delete_all(cell, "(p)");
    delete_all(cell, "(t)");
    delete_all(cell, "a.m.");
    delete_all(cell, "p.m.");
    replace_where(cell, "pm", "", false, follows_time);
    delete_notes(cell);
    static constexpr std::array<std::string_view, 10> remarks = {
        "Note:daychange",        "(note: time change",  "note: time change",
        "(noe: section number correction)", "(section added)", "(section added",
        "(film screening)",      "(screening)",         "(new section added)",
        "(note: section added",
    };
    for (const auto remark : remarks)
        delete_all(cell, remark);
    replace_all(cell, "(fall)", " ", true);
    replace_all(cell, "(winter)", " ", true);
    delete_all(cell, "&nbsp;");
}

} // namespace kestrix::detail
