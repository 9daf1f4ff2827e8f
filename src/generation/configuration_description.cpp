/*
 * Joins an activity code with its session letter to name one choice.
 */
#include "kestrix/configuration_description.hpp"

namespace kestrix::detail {

std::string to_string(const session_choice& choice) { return choice.first + session_letter(choice.second); }

} // namespace kestrix::detail
