#pragma once
// The chain of message boxes shown when the date of the last data update
// cannot be read: up to four Yes/No questions and a last box with OK only.
// The answers change nothing: the update manager counts the user as asked
// in every case.

namespace kestrix::ui {

/// Shows the first box, and the next one after each No; Yes, or the fifth
/// box, ends the sequence.
void RunLUTPromptSequence();

} // namespace kestrix::ui
