#pragma once
// What a course load tells the interface about files, courses and offerings,
// and the interface's handler for courses and offerings missing from a
// course load file.

#include "kestrix/session_type.hpp"

#include <string>
#include <vector>

namespace kestrix::detail {

/// The file a course load was last read from or saved to ("" when none) and
/// whether that file holds its current content.
struct FileSaveStatus {
    std::string file_name;
    bool saved = false;

    friend bool operator==(const FileSaveStatus&, const FileSaveStatus&) = default;
};

/// One course as the course selection wizard shows it.
struct course_record {
    std::string key;   ///< get_activity_key()
    std::string code;  ///< CHM247H1
    std::string title;
    std::vector<session_type> sessions; ///< the types of its sessions, in order

    friend bool operator==(const course_record&, const course_record&) = default;
};

/// One session of a course, named by the course's key and the session type.
struct offering_record {
    std::string key;
    session_type type = session_type::fall;

    friend bool operator==(const offering_record&, const offering_record&) = default;
};

/// The key followed by the session's letter (CHM247H1S).
std::string to_string(const offering_record& offering);

/// Told about the entries of a course load file that the current course data
/// no longer has. Each operation returns true to abort reading (the lookup
/// error is rethrown) and false to drop what is missing and go on.
class course_load_error_handler {
public:
    virtual ~course_load_error_handler() = default;
    /// A course of the file is not in its inventory; false drops its line.
    virtual bool CourseNotFound(const std::string& key) = 0;
    /// A stored configuration asks for a session the course no longer has;
    /// false drops that configuration.
    virtual bool OfferingNotFound(const offering_record& offering) = 0;
};

} // namespace kestrix::detail
