/*
 * Turns whatever an action throws into display text: a std::exception's what() through ToWx,
 * otherwise a fixed sentence.
 */
#include "exception_text.hpp"

#include "text_conversion.hpp"

#include <exception>

namespace kestrix::ui {

std::optional<wxString> RunCatchingText(const std::function<void()>& action) {
    try {
        action();
        return std::nullopt;
    } catch (const std::exception& error) {
        return ToWx(error.what());
    } catch (...) {
        return wxString("An unknown error occurred.");
    }
}

} // namespace kestrix::ui
