/*
 * Holds the typed tokens that pass between inventory text and an inventory. The adders normalise
 * and validate each piece as it arrives. read_session_header and read_section take the pieces off
 * the front again, and read_section depends on the exception flag that the latest header set.
 * print and read_inventory_text mirror each other: written_name and normalise_name turn titles and
 * instructors into one word and back, so a printed file read again yields the same tokens.
 */
#include "inventory/inventory_token_stream.hpp"

#include "activity/codes.hpp"
#include "activity/text.hpp"
#include "inventory/faculty_logic.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/quoted_input.hpp"

#include <array>
#include <ostream>

namespace kestrix::detail {

namespace {

using vorel::mediator::parser_error_t;

// '_' becomes a space, runs of white space one space, and the ends are trimmed:
// the form a title or name has after being written to a file and read back.
std::string normalise_name(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool pending_space = false;
    for (char c : text) {
        if (c == '_' || is_white_space(c)) {
            // A separator arms a space only when text precedes it, and the space is written only
            // before the next kept character, so leading and trailing separators vanish:
            // "_Intro__to  Chem_" becomes "Intro to Chem".
            pending_space = !result.empty();
            continue;
        }
        if (pending_space)
            result += ' ';
        pending_space = false;
        result += c;
    }
    return result;
}

// How a title or instructor is written: runs of white space become '_', and an
// empty text is "_" so that it stays one word.
std::string written_name(const std::string& text) {
    // The lone '_' reads back through normalise_name as an empty text, so the line keeps its word
    // count.
    if (text.empty())
        return "_";
    std::string written;
    written.reserve(text.size());
    bool in_space = false;
    for (char c : text) {
        // An existing '_' is copied as is; on reading back, it and a white-space run both become
        // one space.
        if (!is_white_space(c))
            written += c;
        else if (!in_space)
            written += '_';
        in_space = is_white_space(c);
    }
    return written;
}

} // namespace

const std::string& token_kind_name(token_kind kind) {
    static const std::array<std::string, 5> names{"activity/session code", "activity title",
                                                  "section code", "instructor", "timeslots string"};
    // at() throws std::out_of_range for a value outside the five kinds.
    return names.at(static_cast<std::size_t>(kind));
}

inventory_token_stream::inventory_token_stream(const faculty_logic* rules) : rules_(rules) {}

void inventory_token_stream::add_code(std::string_view text) {
    text = trim(text);
    std::string code(text);
    // The last character is the session letter. The code before it gets the campus digit when it
    // lacks one, then the letter is put back. An empty text skips this step and fails the check
    // below.
    if (!code.empty()) {
        const char letter = code.back();
        code.pop_back();
        if (is_activity_code_without_campus(code))
            code += '1';
        code += letter;
    }
    // The message quotes the trimmed input, not the amended code.
    if (!is_session_code(code))
        throw parser_error_t("Invalid " + token_kind_name(token_kind::code) + ": " + vorel::mediator::quoted_input(text),
                             "unknown", "add");
    tokens_.emplace_back(token_kind::code, std::move(code));
}

void inventory_token_stream::add_title(std::string_view text) {
    tokens_.emplace_back(token_kind::title, normalise_name(text));
}

void inventory_token_stream::add_section(std::string_view text) {
    text = trim(text);
    if (!is_section_code(text))
        throw parser_error_t("Invalid " + token_kind_name(token_kind::section) + ": " +
                                 vorel::mediator::quoted_input(text),
                             "unknown", "add");
    tokens_.emplace_back(token_kind::section, std::string(text));
}

void inventory_token_stream::add_instructor(std::string_view text) {
    tokens_.emplace_back(token_kind::instructor, normalise_name(text));
}

void inventory_token_stream::add_timeslots(std::string_view text) {
    std::string result(trim(text));
    // Repeated until none is left, so that a second pass over the result (when
    // the file is read back) changes nothing.
    for (auto at = result.find(":00"); at != std::string::npos; at = result.find(":00"))
        result.erase(at, 3);
    tokens_.emplace_back(token_kind::timeslots, std::move(result));
}

void inventory_token_stream::back_out_session() {
    const auto n = tokens_.size();
    // Only a code directly followed by its title is removed; a session whose last token is a
    // section, instructor or timeslots is kept.
    if (n >= 2 && tokens_[n - 1].first == token_kind::title && tokens_[n - 2].first == token_kind::code) {
        tokens_.pop_back();
        tokens_.pop_back();
    }
}

void inventory_token_stream::set_exceptions(std::set<std::string, std::less<>> session_codes) {
    exceptions_ = std::move(session_codes);
}

std::optional<session_header> inventory_token_stream::read_session_header() {
    if (tokens_.size() < 2 || tokens_.front().first != token_kind::code)
        return std::nullopt;
    std::string code = std::move(tokens_.front().second);
    tokens_.pop_front();
    session_header header;
    header.title = std::move(tokens_.front().second);
    tokens_.pop_front();
    // The lookup uses the full code with its session letter, before the resize below cuts it to
    // eight characters. The flag holds for every read_section call until the next header.
    current_session_is_exception_ = exceptions_.find(code) != exceptions_.end();
    // Code tokens are nine characters: add_code inserted any missing campus digit.
    header.type = session_type_from_letter(code.size() > 8 ? code[8] : '\0');
    header.length = length_of(header.type);
    code.resize(8);
    header.code = std::move(code);
    return header;
}

std::optional<meeting_section> inventory_token_stream::read_section() {
    if (tokens_.empty() || tokens_.front().first != token_kind::section)
        return std::nullopt;
    std::string code = std::move(tokens_.front().second);
    tokens_.pop_front();
    const char week = code.empty() ? '\0' : code.back();
    // Without an exception, a last digit of 1 means week 1 and 2 means week 2; an exception
    // session swaps them, and any other last character counts as week 1. So L0102 is week 2, or
    // week 1 under an exception.
    const bool first_week = week == '1'   ? !current_session_is_exception_
                            : week == '2' ? current_session_is_exception_
                                          : true;
    std::string display = rules_ ? rules_->section_display_code(code) : code;
    meeting_section section(std::move(code), std::move(display));
    // Timeslot texts go into a set, so repeated ones collapse and are handed over sorted.
    std::set<std::string, std::less<>> timeslots;
    while (!tokens_.empty() && tokens_.front().first != token_kind::code &&
           tokens_.front().first != token_kind::section) {
        auto& [kind, text] = tokens_.front();
        if (kind == token_kind::instructor) {
            // Several instructors are written as one word joined by '/'.
            std::string_view rest = text;
            // "A/B" offers A, then B; a text without '/' is offered whole.
            for (auto slash = rest.find('/'); ; slash = rest.find('/')) {
                section.offer_instructor(rest.substr(0, slash));
                if (slash == std::string_view::npos)
                    break;
                rest.remove_prefix(slash + 1);
            }
        } else if (kind == token_kind::timeslots) {
            timeslots.insert(std::move(text));
        } else {
            // Only a title can reach here, since code and section tokens end the loop.
            throw parser_error_t("Unexpected token type in meeting_section token list", "unknown",
                                 "operator>>");
        }
        tokens_.pop_front();
    }
    section.set_timeslots(timeslots, first_week);
    return section;
}

void inventory_token_stream::print(std::ostream& out) const {
    std::size_t indent = 0;
    bool first_section = true;
    bool line_open = false;
    for (const auto& [kind, text] : tokens_) {
        switch (kind) {
        case token_kind::code:
            if (line_open)
                out << '\n';
            out << text << ' ';
            // indent is the width of the code and title with their spaces: a nine-character code
            // and the title Intro_Chem give 10 + 11 = 21. Later sections are padded by that many
            // spaces so they line up under the first.
            indent = text.size() + 1;
            first_section = true;
            line_open = true;
            break;
        case token_kind::title: {
            const std::string title = written_name(text);
            out << title << ' ';
            indent += title.size() + 1;
            line_open = true;
            break;
        }
        case token_kind::section:
            if (!first_section) {
                if (line_open)
                    out << '\n';
                out << std::string(indent, ' ');
            }
            out << text;
            first_section = false;
            line_open = true;
            break;
        case token_kind::instructor:
            out << ' ' << written_name(text);
            break;
        case token_kind::timeslots:
            // Timeslots end the section's line. A section without timeslots leaves the line open,
            // and the next code or section, or the end, breaks it.
            out << ' ' << text << '\n';
            line_open = false;
            break;
        }
    }
    if (line_open)
        out << '\n';
}

namespace {

// The next word of text from pos on, or an empty view at the end.
std::string_view next_word(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_white_space(text[pos]))
        ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_white_space(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

} // namespace

void read_inventory_text(std::string_view text, inventory_token_stream& stream) {
    std::size_t pos = 0;
    for (;;) {
        const std::string_view word = next_word(text, pos);
        if (word.empty())
            return;
        if (is_session_code(word)) {
            stream.add_code(word);
            // The next word is taken as the title even when it looks like a code; at the end of
            // the text it is empty, which gives the empty title.
            stream.add_title(next_word(text, pos));
        } else if (is_section_code(word)) {
            stream.add_section(word);
            stream.add_instructor(next_word(text, pos));
        } else {
            stream.add_timeslots(word);
        }
    }
}

} // namespace kestrix::detail
