#pragma once
// What is read for one session entry of an inventory before its sections.

#include "kestrix/session_type.hpp"

#include <string>

namespace kestrix::detail {

struct session_header {
    std::string code;  ///< activity code, eight characters (CHM247H1)
    session_type type = session_type::fall;
    std::string title;
    activity_length length = activity_length::half; ///< length_of(type)

    /// Activity code followed by the session letter (CHM247H1F).
    std::string session_code() const { return code + session_letter(type); }
};

} // namespace kestrix::detail
