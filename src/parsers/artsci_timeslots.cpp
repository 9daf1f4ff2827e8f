#include "artsci_timeslots.hpp"

#include "timeslot/weekday.hpp"

#include <optional>

namespace kestrix::detail {

namespace {

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string> split_pieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && is_separator(text[at]))
            ++at;
        const std::size_t begin = at;
        while (at < text.size() && !is_separator(text[at]))
            ++at;
        if (at > begin)
            pieces.emplace_back(text.substr(begin, at - begin));
    }
    return pieces;
}

} // namespace

std::vector<std::string> artsci_timeslot_pieces(std::string_view cell) {
    // The steps of the page format, in order: delete spaces; line feeds to
    // spaces; delete carriage returns; commas to spaces; " (A)" to "(A)".
    std::string text;
    text.reserve(cell.size());
    for (const char c : cell) {
        if (c == ' ' || c == '\r')
            continue;
        text.push_back(c == '\n' || c == ',' ? ' ' : c);
    }
    std::string joined;
    joined.reserve(text.size());
    static constexpr std::string_view mark = " (A)";
    for (std::size_t at = 0; at < text.size();) {
        if (std::string_view(text).substr(at, mark.size()) == mark) {
            joined += "(A)";
            at += mark.size();
        } else {
            joined.push_back(text[at++]);
        }
    }
    return split_pieces(joined);
}

std::vector<std::string> seminar_timeslot_pieces(std::string_view cell) {
    std::vector<std::string> pieces;
    std::optional<char> held;
    for (auto& piece : split_pieces(cell)) {
        // A one-digit time after a lone day letter ("M 3") completes it;
        // holding the digit back instead would lose the meeting.
        const bool completes_held_day = held && is_weekday_letter(*held) && piece.size() == 1 &&
                                        piece.front() >= '0' && piece.front() <= '9';
        if (piece.size() == 1 && !completes_held_day) {
            held = piece.front();
            continue;
        }
        if (held) {
            piece.insert(piece.begin(), *held);
            held.reset();
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace kestrix::detail
