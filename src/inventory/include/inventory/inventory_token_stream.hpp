#pragma once
// The queue of typed tokens through which every source of course data (the
// inventory file reader, the faculty page parsers) feeds an inventory, and
// from which an inventory is printed back to its file. Codes and texts are
// normalised and validated once, here, by the adders.

#include "activity/section_reader.hpp"
#include "activity/session_header.hpp"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kestrix::detail {

class faculty_logic;

enum class token_kind : std::uint8_t {
    code = 0,       ///< "activity/session code"
    title = 1,      ///< "activity title"
    section = 2,    ///< "section code"
    instructor = 3, ///< "instructor"
    timeslots = 4,  ///< "timeslots string"
};

/// The kind's name as used in error messages ("activity/session code", ...).
const std::string& token_kind_name(token_kind kind);

class inventory_token_stream final : public section_reader {
public:
    using token = std::pair<token_kind, std::string>;

    /// rules derive the display codes of sections read from the stream; they
    /// must outlive the stream. Without rules, display codes are the codes.
    explicit inventory_token_stream(const faculty_logic* rules = nullptr);

    // Adders. Each trims white space from both ends first.

    /// A session code; one written without campus digit (CHM247HF) gets the
    /// digit '1' (CHM247H1F). Throws parser_error_t "Invalid activity/session
    /// code: " + text (source "add") unless the result is a session code.
    void add_code(std::string_view text);
    /// Turns '_' into spaces and collapses runs of white space to one space.
    void add_title(std::string_view text);
    /// Throws parser_error_t "Invalid section code: " + text (source "add")
    /// unless the text is a section code.
    void add_section(std::string_view text);
    /// Normalised like a title.
    void add_instructor(std::string_view text);
    /// Removes every ":00" (10:00-11:30 becomes 10-11:30).
    void add_timeslots(std::string_view text);

    /// Drops a session that received no section: when the last token is a
    /// title and the one before it a code, both are removed.
    void back_out_session();
    /// The page parsers' step before a new activity begins: drops the previous
    /// one if it received no section.
    void close_activity() { back_out_session(); }

    /// Session codes whose alternate-week sections meet in the other week
    /// (sections ending in 1 in week 2, ending in 2 in week 1).
    void set_exceptions(std::set<std::string, std::less<>> session_codes);

    /// Takes the next session header: a code token and the token after it (its
    /// text is the title, whatever its kind). Nothing when the stream is empty,
    /// not at a code, or holds no token after the code.
    std::optional<session_header> read_session_header();

    /// Takes the next meeting section: a section code token and the instructor
    /// and timeslots tokens after it, up to the next code or section code.
    /// Nothing when the stream is not at a section code.
    std::optional<meeting_section> read_section() override;

    bool empty() const { return tokens_.empty(); }
    const std::deque<token>& tokens() const { return tokens_; }

    /// Writes the tokens in the inventory file format: per session the code,
    /// the title and its first section on one line, further sections on lines
    /// of their own indented to align under the first.
    void print(std::ostream& out) const;

private:
    std::deque<token> tokens_;
    const faculty_logic* rules_;
    bool current_session_is_exception_ = false;
    std::set<std::string, std::less<>> exceptions_;
};

/// Splits the text of an inventory file into words and adds them: a session
/// code word and the word after it as code and title, a section code word and
/// the word after it as section and instructor ('_' standing for a space in
/// titles and instructors), any other word as a timeslots text. At the end of
/// the text a missing title or instructor is added empty.
void read_inventory_text(std::string_view text, inventory_token_stream& stream);

} // namespace kestrix::detail
