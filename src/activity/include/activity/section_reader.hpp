#pragma once
// Where a session takes its meeting sections from while it is built: the
// inventory token stream, or a plain list in tests.

#include "activity/meeting_section.hpp"

#include <optional>

namespace kestrix::detail {

class section_reader {
public:
    /// The next meeting section of the session being read, or nothing when
    /// the input is not at a section (the session ends there).
    virtual std::optional<meeting_section> read_section() = 0;

protected:
    ~section_reader() = default;
};

} // namespace kestrix::detail
