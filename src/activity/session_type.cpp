/*
 * Maps session types to their letters F, S and Y and back, and derives the activity length:
 * full-year sessions are full length, fall and spring half.
 */
#include "kestrix/session_type.hpp"

#include "vorel/core/must_find.hpp"

#include <map>

namespace kestrix::detail {

char session_letter(session_type type) {
    switch (type) {
    case session_type::fall:
        return 'F';
    case session_type::spring:
        return 'S';
    case session_type::full_year:
        return 'Y';
    }
    return '?';
}

session_type session_type_from_letter(char letter) {
    static const std::map<char, session_type> types{
        {'F', session_type::fall}, {'S', session_type::spring}, {'Y', session_type::full_year}};
    // An unknown letter fails inside must_find with "Invalid session code".
    return vorel::mediator::must_find(types, letter, "Invalid session code");
}

activity_length length_of(session_type type) {
    return type == session_type::full_year ? activity_length::full : activity_length::half;
}

const std::string& length_name(activity_length length) {
    // Statics give the returned references a lifetime beyond the call.
    static const std::string full = "Full";
    static const std::string half = "Half";
    return length == activity_length::full ? full : half;
}

} // namespace kestrix::detail
