#pragma once
// A course load: the user's selection of a study session, courses and the
// arrangement of half courses into configurations, with the timetables
// generated for it. The interface drives it through the CourseLoad handle
// (timetable_manager/course_load.hpp), moving it step by step through its
// states; every operation checks the state first and fails with a state
// error when called out of order, leaving the course load as it was.
//
// A course load shares the course data it was created from, so its pointers
// into activities, sessions and study sessions stay valid whatever newer
// data is loaded meanwhile.

#include "generation/activity_configuration.hpp"
#include "generation/activity_load.hpp"
#include "generation/timetable_set.hpp"
#include "kestrix/course_load_records.hpp"
#include "kestrix/course_load_state.hpp"
#include "kestrix/decoded_timetable.hpp"
#include "kestrix/generation_statistics.hpp"
#include "study_session/study_session.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrix::detail {

class activity;
class course_timetables;

/// The record of an activity whose key can be formed.
course_record make_course_record(const activity& a, std::string key);

class course_load {
public:
    using save_status_callback = std::function<void(const FileSaveStatus&)>;
    using statistics_callback = std::function<void(GenerationStatistics)>;

    /// Reading course load files (cld_parser.hpp).
    class cld_parser;
    class cld1_parser;
    class cld3_parser;
    struct cld_parse_result;

    /// The largest course load file read: a larger one is refused as not a
    /// valid course load file without being read into memory.
    static constexpr std::size_t max_file_size = std::size_t{1} << 20;

    /// An empty course load: state empty, no file, not saved. Reports nothing.
    course_load(std::shared_ptr<const course_timetables> data, save_status_callback callback);

    /// Reads a course load file ("CLD1", "CLD2" or "CLD3"): the courses are
    /// selected and the stored configurations rebuilt, none selected; state
    /// courses_selected, saved, one notification. Courses and offerings the
    /// data no longer has go to the handler. Throws error_t "Failed to open
    /// file '...'", parser_error_t (source "course_load") "<path> is not a
    /// valid course load file" for an unknown first line or a file larger
    /// than max_file_size, parser_error_t "<path>: <parser message>" for a
    /// malformed line, and the errors of deduce_study_session.
    course_load(std::shared_ptr<const course_timetables> data, const std::filesystem::path& path,
                save_status_callback callback, course_load_error_handler& handler);

    /// The same for a course load file's text from an open stream; name
    /// stands for the path in messages and becomes the file name.
    course_load(std::shared_ptr<const course_timetables> data, std::istream& in, const std::string& name,
                save_status_callback callback, course_load_error_handler& handler);

    /// Reports file name "" and saved false before everything is released.
    ~course_load();

    course_load(const course_load&) = delete;
    course_load& operator=(const course_load&) = delete;

    course_load_state state() const { return state_; }
    const std::string& file_name() const { return file_name_; }
    bool saved() const { return saved_; }

    /// The data's study sessions in order, as the wizard lists them.
    std::vector<study_session_listing> study_sessions() const;
    /// empty -> session_selected. error_t for an index beyond the list.
    void select_study_session(unsigned index);
    /// session_selected -> empty.
    void unselect_study_session();
    /// session_selected or later.
    const std::string& study_session_name() const;

    /// Session_selected or later: department prefix -> the courses of the
    /// study session's inventories in order, each key once (from the first
    /// inventory that has it). A course whose key cannot be formed is left
    /// out with a warning (reported once per course).
    std::map<std::string, std::vector<course_record>> course_catalogue() const;

    /// session_selected -> courses_selected; -> configs_selected with every
    /// configuration selected when no course needs a term choice. A key given
    /// twice selects its course once. All or nothing: on any failure the
    /// course load is as before. Replaces the configurations (with none when
    /// a term choice is pending). Unsaved; notifies (twice when the
    /// configurations were selected).
    void select_courses(const std::vector<std::string>& keys);
    /// courses_selected -> session_selected; forgets courses and hints.
    void unselect_courses();
    /// courses_selected or later, in selection order.
    std::vector<course_record> selected_courses() const;
    unsigned selected_course_count() const;

    /// courses_selected: the term hint for a course offered in both terms.
    void specify_session(const std::string& code, session_type type);
    /// courses_selected: withdraws the hints.
    void unspecify_sessions();
    /// courses_selected: computes the configurations; when fewer than 3
    /// result, selects them all (-> configs_selected) and returns true.
    bool compute_configurations();
    /// courses_selected or later.
    unsigned configuration_count() const;
    configuration_description describe_configuration(unsigned index) const;
    /// courses_selected: replaces the configurations by these (all or none),
    /// withdrawing the hints. No notification.
    void set_configurations(const std::vector<std::vector<session_choice>>& configurations);

    /// courses_selected -> configs_selected. Every index must name a
    /// configuration. Unsaved; notifies.
    void select_configurations(const std::vector<unsigned>& indices);
    /// configs_selected -> courses_selected. Unsaved; notifies.
    void unselect_configurations();
    /// configs_selected or later.
    unsigned selected_configuration_count() const;
    configuration_description describe_selected_configuration(unsigned index) const;
    /// Bytes of one packed timetable of a selected configuration.
    std::uint8_t timetable_width(unsigned index) const;

    /// configs_selected -> timetables_generated: one timetable set per
    /// selected configuration, in selected order. limits: one per selected
    /// configuration (0 = none), or none at all. Returns per set whether it
    /// is complete. The timetables may take half of the memory the process
    /// can have (default_storage_budget), shared between the sets; a set
    /// that reaches its share is incomplete (memory_shortage_text tells the
    /// student). On any failure or stop the course load stays in
    /// configs_selected without sets, and the statistics are not reported
    /// again; memory that cannot be allocated is error_t with the words of
    /// memory_shortage::generation_failed (source "generate_timetables").
    std::vector<bool> generate_timetables(const ProgressIndicator& indicator, statistics_callback statistics,
                                          const std::optional<std::vector<unsigned>>& limits = std::nullopt);
    /// timetables_generated -> configs_selected.
    void discard_timetables();

    /// timetables_generated; set is the position among the selected
    /// configurations, display_index below the set's count.
    std::uint64_t timetable_count(unsigned set) const;
    /// False when generation stopped at a limit or at the storage budget.
    bool timetable_set_complete(unsigned set) const;
    /// Valid while the set lives.
    const decoded_timetable& timetable(unsigned set, std::uint64_t display_index);
    std::vector<std::pair<std::string, std::string>> conflicts(unsigned set) const;
    /// Orders the set (sorting/timetable_sort.hpp). A sort that could not
    /// get the memory for its score records, its order and its merge buffer
    /// is refused before it starts, and one whose allocation fails ends,
    /// both with error_t in the words of memory_shortage::sort_refused
    /// (source "sort_timetables") and the set as it was.
    void sort_timetables(unsigned set, const std::vector<unsigned>& criteria, const ProgressIndicator& indicator);
    std::vector<unsigned> sort_criteria(unsigned set) const;

    /// timetables_generated: writes a "CLD3" file holding the selected
    /// configurations in selected order, through a temporary file, so that a
    /// failed save leaves the previous file intact. File name = path, saved;
    /// notifies.
    void save(const std::filesystem::path& path);

private:
    void read(std::istream& in, const std::string& name, course_load_error_handler& handler);
    void write(std::ostream& out) const;

    void notify() const;
    void require(course_load_state expected) const;
    void require_at_least(course_load_state minimum) const;
    const timetable_set& set_at(unsigned set, const char* source) const;
    timetable_set& set_at(unsigned set, const char* source);
    const activity_configuration& selected_configuration(unsigned index, const char* source) const;
    void select_configurations_unchecked(std::vector<unsigned> indices);
    void select_all_configurations();

    course_load_state state_ = course_load_state::empty;
    std::string file_name_;
    bool saved_ = false;
    save_status_callback callback_;
    const study_session* study_session_ = nullptr;
    activity_load activity_load_;
    std::vector<activity_configuration> configurations_;
    std::vector<unsigned> selected_configurations_;
    // The sets point at their configurations: configurations are replaced
    // only in courses_selected, when there are no sets.
    std::vector<timetable_set> timetable_sets_;
    std::vector<bool> complete_;
    std::shared_ptr<const course_timetables> data_;
};

} // namespace kestrix::detail
