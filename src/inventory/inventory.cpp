#include "inventory/inventory.hpp"

#include "activity/section_reader.hpp"
#include "vorel/core/must_find.hpp"

#include <algorithm>

namespace kestrix::detail {

namespace {

// Whether some activity of the list, other than the last one, holds a session
// equal to s.
bool filed_before(const std::deque<activity>& list, const session& s) {
    for (auto it = list.begin(); it + 1 < list.end(); ++it)
        if (std::find(it->sessions().begin(), it->sessions().end(), s) != it->sessions().end())
            return true;
    return false;
}

} // namespace

inventory::inventory(std::string name, const std::filesystem::path& data_directory,
                     std::shared_ptr<const faculty_logic> rules,
                     std::shared_ptr<const TimetableDataParser> parser)
    : name_(std::move(name)), path_(data_directory / name_),
      exceptions_path_(data_directory / "altwkexcept.txt"), parser_(std::move(parser)),
      rules_(std::move(rules)) {}

void inventory::add_session(const session_header& header, section_reader& reader) {
    add_session_to(activities_, this, header, reader);
}

void inventory::add_session_to(department_map& departments, const inventory* owner,
                               const session_header& header, section_reader& reader) {
    auto& list = departments[header.code.substr(0, 3)];
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const activity& a) { return a.code() == header.code; });
    if (found == list.end()) {
        list.emplace_back(owner, header, reader, activity_kind::normal);
        return;
    }
    // Elements of a deque keep their address when others are added at the end.
    activity& first = *found;
    if (first.title() == header.title && first.sessions().front().type() != header.type) {
        first.add_session(header, reader);
        return;
    }
    const bool same_type = first.sessions().front().type() == header.type;
    list.emplace_back(owner, header, reader,
                      same_type ? activity_kind::seminar : activity_kind::split);
    if (filed_before(list, list.back().sessions().front())) {
        const std::string code = list.back().sessions().front().session_code();
        list.pop_back();
        report_duplicate_session(code);
        return;
    }
    if (same_type)
        first.set_kind(activity_kind::seminar);
    else if (first.kind() == activity_kind::normal)
        first.set_kind(activity_kind::split);
}

const activity& inventory::find_activity(const std::string& key) const {
    const std::string message = "Unable to locate " + key + " in inventory";
    const auto& list = vorel::mediator::must_find(activities_, key.substr(0, 3), message);
    return vorel::mediator::must_find_if(
        list, [&](const activity& a) { return a.get_activity_key() == key; }, message);
}

} // namespace kestrix::detail
