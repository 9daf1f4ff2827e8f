#pragma once
// One decoded timetable as text: for every page (term, and week when the
// configuration alternates), a weekly grid of half-hour rows and weekday
// columns, then the sections it shows with their instructors and times.

#include "kestrix/decoded_timetable.hpp"

#include <ostream>
#include <string>

namespace kestrix::cli {

/// "Fall Term", or "Spring Term, Week 2" on a page of a configuration with
/// alternating weeks: the viewer's page titles.
std::string page_label(const detail::timetable_page& page);

/// Writes every page of timetable, each headed by its label.
void print_timetable(std::ostream& out, const detail::decoded_timetable& timetable);

} // namespace kestrix::cli
