#pragma once
// What the interface hands to a long core operation: a callback on integers
// and the integer that stands for 100 %. The core sees nothing else of the
// progress bar, so it never depends on the interface.

#include <functional>

namespace kestrix::detail {

struct ProgressIndicator {
    /// Receives the progress as an integer 0 ... range.
    std::function<void(int)> callback;
    /// The integer that stands for 100 % (the gauge's range).
    unsigned range = 0;
};

} // namespace kestrix::detail
