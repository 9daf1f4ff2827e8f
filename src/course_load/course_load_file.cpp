// Reading and writing course load files.
#include "course_load.hpp"

#include "activity/activity.hpp"
#include "cld_parser.hpp"
#include "inventory/inventory.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "vorel/core/atomic_file.hpp"
#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/must_find.hpp"

#include <memory>
#include <ostream>
#include <sstream>

namespace kestrix::detail {

using vorel::mediator::error_t;
using vorel::mediator::parser_error_t;

namespace {

// Every rejection in this file goes through here. The message is prefixed with the file name, and
// the error's source is always "course_load".
parser_error_t not_a_course_load_file(const std::string& name, const std::string& reason) {
    return parser_error_t(name + " is not a valid course load file", reason, "course_load");
}

// The whole text of a course load file, reading at most one byte more than
// a course load file may have.
std::string read_text(std::istream& in, const std::string& name) {
    // The buffer is one byte larger than the limit, so an oversized input fills it completely.
    // gcount then shows the excess without the rest of the stream being read.
    std::string text(course_load::max_file_size + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The buffer shrinks to the bytes actually read. Input of exactly max_file_size bytes passes
    // the check below; input of max_file_size + 1 or more is rejected.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > course_load::max_file_size)
        throw not_a_course_load_file(name, "A course load file is never larger than 1 MiB");
    return text;
}

} // namespace

course_load::course_load(std::shared_ptr<const course_timetables> data, const std::filesystem::path& path,
                         save_status_callback callback, course_load_error_handler& handler)
    : data_(std::move(data)) {
    vorel::mediator::ifstream in(path, std::ios_base::binary);
    const std::string name = path.string();
    std::istringstream text(read_text(in, name));
    // check_read comes only after all the text has been taken. So any read failure it reports is
    // raised before parsing starts.
    in.check_read();
    read(text, name, handler);
    // Only a course load that was read completely reports anything.
    callback_ = std::move(callback);
    notify();
}

course_load::course_load(std::shared_ptr<const course_timetables> data, std::istream& in, const std::string& name,
                         save_status_callback callback, course_load_error_handler& handler)
    : data_(std::move(data)) {
    // Streams given by the caller get the same size limit but no check_read.
    std::istringstream text(read_text(in, name));
    read(text, name, handler);
    callback_ = std::move(callback);
    notify();
}

void course_load::read(std::istream& in, const std::string& name, course_load_error_handler& handler) {
    std::string magic;
    // An empty stream leaves magic empty, which falls through to the unknown-format error.
    std::getline(in, magic);
    std::unique_ptr<cld_parser> parser;
    // A CLD1 file is matched against the first inventory only. CLD2 and CLD3 files are matched
    // against all inventories, through one shared parser.
    if (magic == "CLD1")
        parser = std::make_unique<cld1_parser>(in, data_->inventories().front());
    else if (magic == "CLD2" || magic == "CLD3")
        parser = std::make_unique<cld3_parser>(in, data_->inventories());
    else
        throw not_a_course_load_file(name, "unknown");

    cld_parse_result result;
    try {
        parser->parse(result, handler);
    } catch (const parser_error_t& e) {
        // The parser's own message is kept, but it is prefixed with the file name and given source
        // "course_load".
        throw parser_error_t(name + ": " + e.message(), "unknown", "course_load");
    }

    const study_session& session = deduce_study_session(result.inventory_names, data_->study_sessions());
    activity_load courses;
    for (const auto& entry : result.entries)
        courses.add_activity(entry.course);

    std::vector<activity_configuration> configurations;
    // The first entry's session count gives the number of stored configurations. Configuration j
    // takes the j-th session type of every entry.
    const std::size_t stored = result.entries.empty() ? 0 : result.entries.front().sessions.size();
    for (std::size_t j = 0; j < stored; ++j) {
        activity_configuration configuration;
        bool complete = true;
        for (const auto& entry : result.entries) {
            const session_type type = entry.sessions[j];
            try {
                configuration.add_session(session_of_type(entry.course, type));
            } catch (const parser_error_t&) {
                // If the handler returns true, the lookup error is rethrown. If it returns false,
                // the inner loop stops and configuration j is skipped entirely.
                if (handler.OfferingNotFound(offering_record{entry.key, type}))
                    throw;
                complete = false;
                break;
            }
        }
        if (!complete)
            continue;
        // Only configurations whose every course resolved are locked and kept.
        configuration.lock();
        configurations.push_back(std::move(configuration));
    }

    // The members are assigned only here, at the end. An exception anywhere above leaves them
    // untouched.
    study_session_ = &session;
    activity_load_ = std::move(courses);
    configurations_ = std::move(configurations);
    state_ = course_load_state::courses_selected;
    file_name_ = name;
    saved_ = true;
}

void course_load::save(const std::filesystem::path& path) {
    // The state must be timetables_generated. configurations_ must also be non-empty, because
    // write() reads its front().
    require(course_load_state::timetables_generated);
    if (configurations_.empty())
        throw error_t("Course load is empty (this shouldn't happen!)", "unknown", "save");
    // file_name_ and saved_ change only after write_file_atomically returns. A throwing write
    // therefore leaves them as they were.
    vorel::mediator::write_file_atomically(path, [this](std::ostream& out) { write(out); });
    file_name_ = path.string();
    saved_ = true;
    notify();
}

void course_load::write(std::ostream& out) const {
    out << "CLD3\n";
    // Each session of the first configuration gives one line: inventory name, a tab, the activity
    // key, then one letter per selected configuration. For example, selected configurations 0 and
    // 2 give two letters, in the order of selected_configurations_.
    for (const session* first : configurations_.front().sessions()) {
        const activity& a = first->parent_activity();
        out << a.parent_inventory()->name() << '\t' << a.get_activity_key();
        for (const unsigned index : selected_configurations_) {
            const auto& sessions = configurations_.at(index).sessions();
            // must_find_if throws with this message when the configuration has no session of the
            // activity.
            const session* chosen = vorel::mediator::must_find_if(
                sessions, [&](const session* s) { return &s->parent_activity() == &a; },
                "Configuration " + std::to_string(index) + " has no session of " + a.code());
            out << session_letter(chosen->type());
        }
        out << '\n';
    }
}

} // namespace kestrix::detail
