#pragma once
// Course loads over the small data directories of
// tests/fixtures/course_load: "data", and "data_changed", the same data a
// year later (CHM247H1 without its spring session, PHY131H1 gone).

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_records.hpp"
#include "kestrix/timetable_snapshot.hpp"
#include "timetable_manager/course_timetables.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kestrix::test {

inline std::filesystem::path course_load_fixture(const std::string& name) {
    return std::filesystem::path(KESTRIX_TEST_FIXTURES_DIR) / "course_load" / name;
}

/// A snapshot of one of the fixture data directories.
inline kestrix::detail::TimetableSnapshot fixture_snapshot(const std::string& directory = "data") {
    return kestrix::detail::TimetableSnapshot(std::make_shared<const kestrix::detail::course_timetables>(
        kestrix::detail::course_timetables::from_disk, course_load_fixture(directory)));
}

/// Every save-status notification, in order.
struct save_status_log {
    std::vector<kestrix::detail::FileSaveStatus> reports;
    kestrix::detail::CourseLoad::SaveStatusCallback callback() {
        return [this](const kestrix::detail::FileSaveStatus& status) { reports.push_back(status); };
    }
};

/// Records what it is told and answers with its abort flags.
struct recording_handler : kestrix::detail::CourseLoad::IErrorHandler {
    std::vector<std::string> courses;
    std::vector<std::string> offerings;
    bool abort_on_course = false;
    bool abort_on_offering = false;

    bool CourseNotFound(const std::string& key) override {
        courses.push_back(key);
        return abort_on_course;
    }
    bool OfferingNotFound(const kestrix::detail::offering_record& offering) override {
        offerings.push_back(to_string(offering));
        return abort_on_offering;
    }
};

inline kestrix::detail::ProgressIndicator quiet_progress() { return {[](int) {}, 1000}; }
inline kestrix::detail::CourseLoad::StatisticsCallback no_statistics() {
    return [](kestrix::detail::GenerationStatistics) {};
}

/// The configuration's sessions as texts (CHM247H1F), sorted: the order of
/// a configuration's sessions depends on their weights only.
inline std::vector<std::string> session_texts(const kestrix::detail::configuration_description& description) {
    std::vector<std::string> texts;
    for (const auto& spec : description.sessions)
        texts.push_back(kestrix::detail::to_string(spec));
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace kestrix::test
