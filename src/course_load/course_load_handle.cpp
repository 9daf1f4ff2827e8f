/*
 * Each public call here passes straight through to the course_load that impl_ exclusively owns.
 * The handle does no work of its own and makes no checks. State rules, index checks and
 * notifications all happen inside course_load. The snapshot is used only at construction: its
 * data() is handed to the course load, which keeps that data for its whole life.
 */
#include "kestrix/course_load.hpp"

#include "course_load.hpp"
#include "kestrix/timetable_snapshot.hpp"

namespace kestrix::detail {

// Builds a new empty course load. No error handler is passed because nothing is read.
CourseLoad::CourseLoad(const TimetableSnapshot& snapshot, SaveStatusCallback callback)
    : impl_(std::make_unique<course_load>(snapshot.data(), std::move(callback))) {}

// The course_load constructor reads the file and throws on failure. When that happens, no
// CourseLoad comes into being and the callback is never called.
CourseLoad::CourseLoad(const TimetableSnapshot& snapshot, const std::filesystem::path& path,
                       SaveStatusCallback callback, IErrorHandler& handler)
    : impl_(std::make_unique<course_load>(snapshot.data(), path, std::move(callback), handler)) {}

// The destructor and the moves are defaulted here rather than in the header because deleting
// through unique_ptr needs course_load to be a complete type, and it is only complete once
// course_load.hpp is included.
CourseLoad::~CourseLoad() = default;
// After a move, the source's impl_ is null, so that handle may only be destroyed or assigned to.
CourseLoad::CourseLoad(CourseLoad&&) noexcept = default;
CourseLoad& CourseLoad::operator=(CourseLoad&&) noexcept = default;

course_load_state CourseLoad::GetState() const { return impl_->state(); }
std::string CourseLoad::GetFileName() const { return impl_->file_name(); }
bool CourseLoad::IsSaved() const { return impl_->saved(); }

std::vector<study_session_listing> CourseLoad::GetStudySessions() const { return impl_->study_sessions(); }
// The index picks one of the study sessions in the order GetStudySessions returns them.
void CourseLoad::SelectStudySession(unsigned index) { impl_->select_study_session(index); }
void CourseLoad::UnselectStudySession() { impl_->unselect_study_session(); }
std::string CourseLoad::GetStudySessionName() const { return impl_->study_session_name(); }
std::map<std::string, std::vector<course_record>> CourseLoad::GetCourseCatalogue() const {
    return impl_->course_catalogue();
}

void CourseLoad::SelectCourses(const std::vector<std::string>& keys) { impl_->select_courses(keys); }
void CourseLoad::UnselectCourses() { impl_->unselect_courses(); }
std::vector<course_record> CourseLoad::GetSelectedCourses() const { return impl_->selected_courses(); }
unsigned CourseLoad::GetSelectedCourseCount() const { return impl_->selected_course_count(); }

void CourseLoad::SpecifySession(const std::string& code, session_type type) { impl_->specify_session(code, type); }
void CourseLoad::UnspecifySessions() { impl_->unspecify_sessions(); }
// The bool comes straight from compute_configurations.
bool CourseLoad::ComputeConfigurations() { return impl_->compute_configurations(); }
unsigned CourseLoad::GetConfigurationCount() const { return impl_->configuration_count(); }
configuration_description CourseLoad::DescribeConfiguration(unsigned index) const {
    return impl_->describe_configuration(index);
}
void CourseLoad::SetConfigurations(const std::vector<std::vector<session_choice>>& configurations) {
    impl_->set_configurations(configurations);
}

void CourseLoad::SelectConfigurations(const std::vector<unsigned>& indices) { impl_->select_configurations(indices); }
void CourseLoad::UnselectConfigurations() { impl_->unselect_configurations(); }
unsigned CourseLoad::GetSelectedConfigurationCount() const { return impl_->selected_configuration_count(); }
configuration_description CourseLoad::DescribeSelectedConfiguration(unsigned index) const {
    return impl_->describe_selected_configuration(index);
}
// The index is passed through unchanged; course_load decides which configuration it names.
std::uint8_t CourseLoad::GetTimetableWidth(unsigned index) const { return impl_->timetable_width(index); }

void CourseLoad::GenerateTimetables(const ProgressIndicator& indicator, StatisticsCallback statistics) {
    impl_->generate_timetables(indicator, std::move(statistics));
}
// Calls the same generate_timetables as GenerateTimetables, with limits added. That overload
// returns one completeness flag per selected configuration.
std::vector<bool> CourseLoad::GenerateTimetablesWithLimits(const ProgressIndicator& indicator,
                                                           StatisticsCallback statistics,
                                                           const std::vector<unsigned>& limits) {
    return impl_->generate_timetables(indicator, std::move(statistics), limits);
}
void CourseLoad::DiscardTimetables() { impl_->discard_timetables(); }

std::uint64_t CourseLoad::GetTimetableCount(unsigned set) const { return impl_->timetable_count(set); }
bool CourseLoad::IsTimetableSetComplete(unsigned set) const { return impl_->timetable_set_complete(set); }
// Not const, since getting a timetable may change impl_. The returned reference points into
// impl_'s storage, so it must not outlive this handle.
const decoded_timetable& CourseLoad::GetTimetable(unsigned set, std::uint64_t display_index) {
    return impl_->timetable(set, display_index);
}
std::vector<std::pair<std::string, std::string>> CourseLoad::GetConflicts(unsigned set) const {
    return impl_->conflicts(set);
}
void CourseLoad::SortTimetables(unsigned set, const std::vector<unsigned>& criteria,
                                const ProgressIndicator& indicator) {
    impl_->sort_timetables(set, criteria, indicator);
}
std::vector<unsigned> CourseLoad::GetSortCriteria(unsigned set) const { return impl_->sort_criteria(set); }

// Both checks happen inside save: the state must be timetables_generated and the configurations
// must not be empty.
void CourseLoad::Save(const std::filesystem::path& path) { impl_->save(path); }

} // namespace kestrix::detail
