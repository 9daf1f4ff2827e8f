#pragma once
// All the course data of one data directory: the three faculty inventories
// and the study sessions over them. Built complete or not at all, and never
// changed once built; new data means a new object (see TimetableManager).

#include "inventory/inventory.hpp"
#include "study_session/study_session.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix::detail {

class ITimetableDataSource;
struct faculty_pages;

class course_timetables {
public:
    struct from_disk_t {
        explicit from_disk_t() = default;
    };
    static constexpr from_disk_t from_disk{};
    struct from_faculty_websites_t {
        explicit from_faculty_websites_t() = default;
    };
    static constexpr from_faculty_websites_t from_faculty_websites{};

    /// The inventory files, in the order of inventories().
    static constexpr std::array<std::string_view, 3> inventory_file_names{
        "courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt"};
    static constexpr std::string_view study_sessions_file_name = "sessions.txt";

    /// The names of the inventories' ".new" files: temporary files of the
    /// program, whatever is left of them after an interruption.
    static std::vector<std::string> staging_file_names();

    /// Reads every inventory file (each with "altwkexcept.txt") and then
    /// "sessions.txt" from data_directory, under the directory's read lock
    /// (inventory/data_directory_lock.hpp): after waiting while another
    /// program renames new files into place, and after finishing a
    /// replacement that a killed process left half done. Throws the error of
    /// the first file that is missing or malformed (a missing file: error_t
    /// "Failed to open file '" + full path + "'", source "ifstream").
    course_timetables(from_disk_t, const std::filesystem::path& data_directory);

    /// The Direct Update: downloads (from pages) and parses the faculty pages
    /// of every inventory (one third of the progress each), and only when all
    /// three parsed, replaces the inventory files in data_directory through
    /// ".new" files (see replace_inventory_files); then reads "sessions.txt".
    /// A download or parse failure leaves every file untouched.
    course_timetables(from_faculty_websites_t, const ProgressIndicator& progress,
                      const std::filesystem::path& data_directory, const faculty_pages& pages);

    /// The website update: reads every inventory from the file of its name
    /// that source supplies, reporting (i + 1) / n of progress.range after
    /// the i-th of n whenever that whole number changes. Only when all of
    /// them were read are they installed in data_directory: each saved to a
    /// ".new" file and read back, then the study sessions read from
    /// "sessions.txt" over them, and only then every ".new" file renamed over
    /// its inventory file. Any failure (a source or an inventory that cannot
    /// be read, a study sessions file that does not fit, a stop requested
    /// through the progress callback) leaves every file as it was. A failed
    /// number conversion is parser_error_t "Unable to update inventory"
    /// (reason "A parse error occurred", source "course_timetables"); other
    /// errors propagate unchanged.
    course_timetables(ITimetableDataSource& source, const ProgressIndicator& progress,
                      const std::filesystem::path& data_directory);

    // Study sessions point into the inventories, and course loads into both.
    course_timetables(const course_timetables&) = delete;
    course_timetables& operator=(const course_timetables&) = delete;

    /// Always the three inventories of inventory_file_names, in that order.
    const std::deque<inventory>& inventories() const { return inventories_; }
    /// In file order; exactly one is the default.
    const std::vector<study_session>& study_sessions() const { return study_sessions_; }
    /// Data directory joined with "sessions.txt".
    const std::filesystem::path& study_sessions_file() const { return study_sessions_file_; }

private:
    /// The skeleton every way of building starts from: the three inventories,
    /// empty, each with its own faculty rules and page parser; no study
    /// sessions yet.
    explicit course_timetables(const std::filesystem::path& data_directory);

    /// Reads the study sessions file over the inventories.
    void load_study_sessions();

    std::deque<inventory> inventories_;
    std::vector<study_session> study_sessions_;
    std::filesystem::path study_sessions_file_;
};

} // namespace kestrix::detail
