/*
 * Walks activities() in order and writes department, activity, session, meeting and section on
 * lines with growing indentation, so two inventories holding the same data give equal strings and
 * a differing field shows where they part.
 */
#pragma once
// A complete text picture of an inventory's data tree (kinds, titles, every
// section's codes, display codes, instructors, timeslots with their week flags
// and week masks), for comparing two inventories in tests.

#include "inventory/inventory.hpp"
#include "timeslot/class_time.hpp"

#include <sstream>
#include <string>

namespace kestrix::detail::test {

inline std::string dump(const inventory& inv) {
    std::ostringstream out;
    for (const auto& [prefix, list] : inv.activities()) {
        out << prefix << '\n';
        for (const auto& a : list) {
            // Kinds, lengths and meeting types are written as their int values, so the dump needs
            // no enum printing.
            out << ' ' << a.code() << " [" << a.title() << "] kind " << static_cast<int>(a.kind())
                << " length " << static_cast<int>(a.length()) << '\n';
            for (const auto& s : a.sessions()) {
                // Without std::boolalpha the alternate-weeks flag prints as 0 or 1.
                out << "  " << s.session_code() << " alt " << s.has_alternate_weeks() << '\n';
                for (const auto& m : s.meetings()) {
                    out << "   meeting " << static_cast<int>(m.type()) << '\n';
                    for (const auto& section : m.sections()) {
                        out << "    " << section.codes() << " (" << section.display_codes() << ") {";
                        for (const auto& name : section.instructors())
                            out << name << ';';
                        out << "} " << section.timeslots_text() << " =";
                        // Each timeslot is written as day@start text, then start hour to end hour,
                        // with h for a half-hour end, A for alternate weeks, and 1 or 2 for the
                        // first or second week.
                        for (const auto& t : section.timeslots())
                            out << ' ' << t.day() << '@' << to_string(t.start()) << '/' << t.start().hour
                                << '-' << t.end().hour << (t.end().half ? "h" : "") << (t.alternate() ? "A" : "")
                                << (t.first_week() ? "1" : "2");
                        out << " masks";
                        for (const auto mask : section.week_masks())
                            out << ' ' << mask;
                        out << '\n';
                    }
                }
            }
        }
    }
    return out.str();
}

} // namespace kestrix::detail::test
