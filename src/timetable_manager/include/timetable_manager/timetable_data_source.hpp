#pragma once
// Where a rebuild of the course data reads its inventory files from, when
// they do not come from the data directory (the program's website, or a test
// that serves its own texts).

#include <iosfwd>
#include <string>

namespace kestrix::detail {

class ITimetableDataSource {
public:
    virtual ~ITimetableDataSource() = default;

    /// An input stream over the text of the named data file ("courses_eng.txt")
    /// in the inventory file format. The stream may be reused by the next
    /// call: read it completely before asking for another file.
    virtual std::istream& GetTimetableFile(const std::string& name) = 0;
};

} // namespace kestrix::detail
