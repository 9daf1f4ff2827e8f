#pragma once
// The times columns of the Arts and Science tables, cut into the timeslots
// texts the inventory takes (one day group and time each, such as "MWF10").

#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

/// A department table's time cell: spaces deleted, line breaks and commas
/// separate pieces, carriage returns vanish, and an alternate-week mark "(A)"
/// on a line of its own joins the time before it. Empty pieces are dropped.
std::vector<std::string> artsci_timeslot_pieces(std::string_view cell);

/// The seminar table's time cell: pieces separated by white space; a piece of
/// one character (a lone day letter) is held back and put in front of the next
/// longer piece ("M 10-12" gives "M10-12"); a held-back character is replaced
/// by a later one-character piece and dropped at the end, except that a
/// one-digit time completes a held-back day letter ("M 3" gives "M3").
std::vector<std::string> seminar_timeslot_pieces(std::string_view cell);

} // namespace kestrix::detail
