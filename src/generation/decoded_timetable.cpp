/*
 * Builds a page caption from a term index and an optional week number.
 */
#include "kestrix/decoded_timetable.hpp"

#include <stdexcept>

namespace kestrix::detail {

std::string term_label(int term, std::optional<int> week) {
    if (term != 0 && term != 1)
        throw std::out_of_range("term_label: term must be 0 or 1");
    std::string label = term == 0 ? "Fall Term" : "Spring Term";
    if (week)
        label += ", Week " + std::to_string(*week);
    return label;
}

} // namespace kestrix::detail
