#pragma once
// A study session: a named period of study (fall/winter, summer) with the
// inventories whose courses may be taken in it, one line of "sessions.txt":
//   Fall/Winter_2013-14 DEFAULT courses_artsci.txt courses_eng.txt
// ('_' in the name stands for a space; exactly one session is the DEFAULT).

#include "kestrix/study_session_listing.hpp"

#include <deque>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

class activity;
class inventory;

class study_session {
public:
    /// Parses one line of "sessions.txt": a name, white space, optionally
    /// "DEFAULT" and white space, then the inventory file names separated by
    /// white space, optionally followed by white space. Each name must be one
    /// of the inventories (which must outlive the session). Throws error_t
    /// "Invalid sessions.txt file!" (source "study_session") for a line of
    /// another shape, and error_t "Unable to find inventory " + file name +
    /// ", required by session " + name (source "must_find_if").
    study_session(std::string_view line, const std::deque<inventory>& inventories);

    const std::string& name() const { return name_; }
    /// In the order listed.
    const std::vector<const inventory*>& inventories() const { return inventories_; }
    bool is_default() const { return is_default_; }

    /// The faculty names of the inventories, joined by ", ".
    std::string faculty_names() const;

    /// The activity with this key from the first inventory that has it. Throws
    /// error_t "Cannot find activity " + key + " in the inventories of study
    /// session " + name (source "find_activity") when none has it.
    const activity& find_activity(const std::string& key) const;

private:
    std::string name_;
    std::vector<const inventory*> inventories_;
    bool is_default_ = false;
};

/// Reads "sessions.txt" line by line (an empty line is an invalid line) into
/// study sessions over the given inventories. Throws the errors of the
/// study_session constructor, the checked stream's "Failed to open file '" +
/// path + "'" (source "ifstream"), and error_t "Invalid study sessions file"
/// (reason "There must be exactly one default study session", source
/// "load_study_sessions") unless exactly one session is the default.
std::vector<study_session> load_study_sessions(const std::filesystem::path& file,
                                               const std::deque<inventory>& inventories);

/// The same for the text of an already open stream.
std::vector<study_session> load_study_sessions(std::istream& in,
                                               const std::deque<inventory>& inventories);

/// The sessions in order, as the wizard lists them.
std::vector<study_session_listing> list_study_sessions(const std::vector<study_session>& sessions);

/// The one study session that the inventories named by a course load file
/// belong to. Throws error_t (source "deduce_study_session") "Invalid study
/// sessions file" (reason "One inventory can only belong to one study
/// session") when sessions share an inventory, error_t "mapped: no mapping for
/// this key" (source "must_find") for a name no session lists, and error_t
/// "uniqueness constraint violated: duplicate object" or "uniqueness
/// constraint violated: no object at all" (source "deduce_study_session") when
/// the names belong to several sessions or there are none.
const study_session& deduce_study_session(const std::set<std::string>& inventory_names,
                                          const std::vector<study_session>& sessions);

} // namespace kestrix::detail
