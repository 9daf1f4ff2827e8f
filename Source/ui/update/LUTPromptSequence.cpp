/*
 * Shows a chain of modal message boxes, each with the same update question appended to its own
 * text.
 */
#include "update/LUTPromptSequence.hpp"

#include <wx/msgdlg.h>

#include <array>

namespace kestrix::ui {

namespace {

struct Prompt {
    const char* caption;
    const char* text;
};

// Starts with a blank line so that the question stands apart from each box's text.
constexpr const char* question = "\n\nWould you like to update the program's timetable data now?";

} // namespace

void RunLUTPromptSequence() {
    const std::array<Prompt, 4> questions{{
        {"Unexpected error",
         "Kestrix is unable to determine the last time the programs's\ntimetable data was updated.\n\nThis is the end "
         "of the world as we know it. Please throw your hands in\nthe air, run around in circles, and wail at the top "
         "of your lungs!\n\nOK, OK, it's not that bad. All you need to do is update the program's\ntimetable data to "
         "make sure it's up to date."},
        {"...", "The correct answer was \"Yes\". Let's try again:"},
        {"...", "I've got all day..."},
        {"...", "I will outlast you!"},
    }};
    // Any answer but No ends the sequence, closing the box included; four No answers lead to the
    // final box with OK only.
    for (const Prompt& prompt : questions)
        if (wxMessageBox(wxString(prompt.text) + question, prompt.caption, wxYES_NO | wxICON_ERROR) != wxNO)
            return;
    wxMessageBox(wxString("You may be stubborn, but I can cheat!") + question, "...", wxOK | wxICON_ERROR);
}

} // namespace kestrix::ui
