#pragma once
// CourseLoad: the one object through which the interface drives the core. A
// thin handle that exclusively owns a course_load (course_load/course_load.hpp)
// and forwards every operation to it; the course load checks its state
// first, so an operation called out of order fails with error_t (source
// "state_error" or "state_error_min", message "This action is not expected
// in this course load state") and changes nothing.
//
// Indices: a configuration index names one of all configurations; a set
// index is the position among the selected configurations (0 ... selected
// count - 1); a display index is a timetable's position in the set's
// display order. Each is checked, with an error_t naming what was invalid.

#include "kestrix/configuration_description.hpp"
#include "kestrix/course_load_records.hpp"
#include "kestrix/course_load_state.hpp"
#include "kestrix/decoded_timetable.hpp"
#include "kestrix/generation_statistics.hpp"
#include "kestrix/sort_criteria.hpp"
#include "kestrix/study_session_listing.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrix::detail {

class course_load;
class TimetableSnapshot;

class CourseLoad {
public:
    /// Implemented by the interface; told about the courses and offerings of
    /// a course load file that the current data no longer has.
    using IErrorHandler = course_load_error_handler;
    using SaveStatusCallback = std::function<void(const FileSaveStatus&)>;
    using StatisticsCallback = std::function<void(GenerationStatistics)>;

    /// A new empty course load on the snapshot's data (which it keeps alive):
    /// state empty, no file name, not saved. Reports nothing.
    CourseLoad(const TimetableSnapshot& snapshot, SaveStatusCallback callback);

    /// Opens a course load file: the courses it names are selected, its
    /// stored configurations rebuilt and none selected (state
    /// courses_selected); file name = path, saved, one notification. Courses
    /// and offerings the data no longer has go to the handler.
    CourseLoad(const TimetableSnapshot& snapshot, const std::filesystem::path& path, SaveStatusCallback callback,
               IErrorHandler& handler);

    /// Reports file name "" and saved false, then releases everything.
    ~CourseLoad();

    CourseLoad(CourseLoad&&) noexcept;
    CourseLoad& operator=(CourseLoad&&) noexcept;
    CourseLoad(const CourseLoad&) = delete;
    CourseLoad& operator=(const CourseLoad&) = delete;

    course_load_state GetState() const;
    std::string GetFileName() const;
    bool IsSaved() const;

    /// The data's study sessions in order: name, faculty names joined by
    /// ", ", default flag.
    std::vector<study_session_listing> GetStudySessions() const;
    /// empty -> session_selected.
    void SelectStudySession(unsigned index);
    /// session_selected -> empty.
    void UnselectStudySession();
    std::string GetStudySessionName() const;
    /// Department prefix -> the courses of the study session, each key once.
    std::map<std::string, std::vector<course_record>> GetCourseCatalogue() const;

    /// session_selected -> courses_selected, or straight to configs_selected
    /// (every configuration selected) when no course needs a term choice.
    /// Repeated keys count once; on any failure nothing changes.
    void SelectCourses(const std::vector<std::string>& keys);
    /// courses_selected -> session_selected.
    void UnselectCourses();
    std::vector<course_record> GetSelectedCourses() const;
    unsigned GetSelectedCourseCount() const;

    /// courses_selected: the term (fall or spring) of a course offered in both.
    void SpecifySession(const std::string& code, session_type type);
    void UnspecifySessions();
    /// courses_selected: computes the configurations; when fewer than 3
    /// result they are all selected (-> configs_selected) and true returned.
    bool ComputeConfigurations();
    unsigned GetConfigurationCount() const;
    configuration_description DescribeConfiguration(unsigned index) const;
    /// courses_selected: replaces the configurations (all or none).
    void SetConfigurations(const std::vector<std::vector<session_choice>>& configurations);

    /// courses_selected -> configs_selected.
    void SelectConfigurations(const std::vector<unsigned>& indices);
    /// configs_selected -> courses_selected.
    void UnselectConfigurations();
    unsigned GetSelectedConfigurationCount() const;
    configuration_description DescribeSelectedConfiguration(unsigned index) const;
    std::uint8_t GetTimetableWidth(unsigned index) const;

    /// configs_selected -> timetables_generated, no limits. The indicator
    /// can stop the run (gracefully_stop_exception); the course load then
    /// stays in configs_selected. The timetables take at most half of the
    /// memory the process may use, shared between the sets: a set that
    /// reaches its share is incomplete, and GenerationStatistics says so
    /// (memory_shortage_text, generation/memory_budget.hpp, has the words
    /// for the student). Memory that cannot be had is error_t in those
    /// words, with the course load unchanged.
    void GenerateTimetables(const ProgressIndicator& indicator, StatisticsCallback statistics);
    /// The same with one limit per selected configuration (0 = none);
    /// returns per set whether it is complete.
    std::vector<bool> GenerateTimetablesWithLimits(const ProgressIndicator& indicator, StatisticsCallback statistics,
                                                   const std::vector<unsigned>& limits);
    /// timetables_generated -> configs_selected.
    void DiscardTimetables();

    /// timetables_generated.
    std::uint64_t GetTimetableCount(unsigned set) const;
    /// False when generation stopped at a limit or at the memory budget.
    bool IsTimetableSetComplete(unsigned set) const;
    /// The timetable at a display index; the reference stays valid while
    /// the set lives (until the timetables are discarded).
    const decoded_timetable& GetTimetable(unsigned set, std::uint64_t display_index);
    /// Labelled pairs of conflicting meeting sections of the set's
    /// configuration.
    std::vector<std::pair<std::string, std::string>> GetConflicts(unsigned set) const;
    /// Orders the set by criteria ids, highest precedence first. Scoring the
    /// first time reports progress and can be stopped; the display order is
    /// then undefined but still shows every timetable once. A sort that
    /// cannot get its memory is refused before it starts (error_t in the
    /// words of memory_shortage_text), the set as it was.
    void SortTimetables(unsigned set, const std::vector<unsigned>& criteria, const ProgressIndicator& indicator);
    /// The criteria last applied to the set (empty when never sorted).
    std::vector<unsigned> GetSortCriteria(unsigned set) const;

    /// timetables_generated: writes a "CLD3" file of the selected
    /// configurations. A failed save leaves the previous file intact.
    void Save(const std::filesystem::path& path);

private:
    std::unique_ptr<course_load> impl_;
};

/// Id -> name of the sort criteria a configuration offers (its
/// has_alternating_weeks flag), in id order.
inline const std::map<unsigned, std::string>& GetSortCriteriaTable(bool has_alternating_weeks) {
    return sort_criteria_table(has_alternating_weeks);
}

/// The id of the sort criterion with exactly this name among those a
/// configuration offers, or nothing.
inline std::optional<unsigned> FindSortCriterion(std::string_view name, bool has_alternating_weeks) {
    return find_sort_criterion(name, has_alternating_weeks);
}

} // namespace kestrix::detail
