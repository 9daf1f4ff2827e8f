#pragma once
// The two update jobs, as plain functions: the windowed update manager runs
// them under its progress dialog, "kestrix-cli update" on a terminal. Both
// report progress as an integer 0 ... range through a ProgressIndicator; the
// callback may throw (a stop requested by the user) and the job then ends
// with that exception, as with any other failure.

#include "kestrix/calendar_date.hpp"
#include "kestrix/data_update_summary.hpp"
#include "kestrix/manual_update_file.hpp"
#include "kestrix/update_file.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrix::detail {

class TimetableManager;
class timetable_data_store;
struct faculty_site_urls;
struct update_sites;

/// What a job has done so far. Filled in as the job goes, so that it still
/// tells the truth when the job ends with an exception: the caller refreshes
/// its data when data_replaced is set, whatever happened afterwards.
struct update_job_report {
    /// New course data has been installed in the data directory and swapped in.
    bool data_replaced = false;
    /// Once the data has been replaced: the courses of every inventory
    /// before and after, so that a faculty's vanished courses are seen.
    std::vector<inventory_course_count> inventories;
    /// The date recorded in "update.dat", once recorded.
    std::optional<calendar_date> last_update;
    /// Extra files of "update1.dat" that were written, in list order.
    std::vector<std::string> files_fetched;
    /// Set when the data could not be read with the extra files, and their
    /// previous versions were put back.
    bool files_restored = false;
    /// Texts of the failures the job went past: extra files that could not
    /// be listed, fetched or written, files that could not be put back.
    std::vector<std::string> warnings;
};

/// The entries of "update1.dat" to fetch: in list order, those that apply to
/// program and whose file in data_directory is missing or was last modified
/// before the entry's timestamp. An entry whose file cannot be inspected is
/// left out, and so is one that names a file of the program's own (its lock
/// or journal, a temporary file, an inventory's ".new" file).
std::vector<manual_update_file> select_manual_update_files(const std::vector<manual_update_file>& entries,
                                                           const std::filesystem::path& data_directory,
                                                           const version& program = current_version);

/// The website update. record is the website's change record, read before
/// the job by the check (download_update_file). The job holds the data
/// directory's update lock from start to end: when another update is
/// running there it fails at once, with nothing changed
/// (data_directory_update_lock).
///
/// 1. Lists the extra files to fetch (website + "update1.dat",
///    select_manual_update_files); a failure here only leaves the list
///    empty, with a warning.
/// 2. Rebuilds the course data from the inventory files on the website
///    (KestrixWebsiteSource, UpdateFromDataSource): they are all read before
///    anything is written, installed through ".new" files with the study
///    sessions checked first, then swapped in. Failures end the job with
///    every file and the current data unchanged.
/// 3. Records in "update.dat" the date of the website's last check, never
///    later than today's local date (last_update_after_website_update).
/// 4. Fetches the listed files (text files with "\r\n" turned into "\n";
///    names percent-encoded in the URL); a file that cannot be fetched keeps
///    its old version and is a warning. The files fetched then replace
///    their old versions as one set, and the data is rebuilt from disk; if
///    that fails, every file written here is put back as it was, so that the
///    next start finds data it can read, and the error ends the job. A stop
///    while the files are fetched writes none of them.
///
/// Progress: two halves, the inventories and the extra files.
void website_update_job(timetable_data_store& data, const update_sites& sites, const UpdateFile& record,
                        const ProgressIndicator& progress, update_job_report& report);
void website_update_job(TimetableManager& manager, const update_sites& sites, const UpdateFile& record,
                        const ProgressIndicator& progress, update_job_report& report);

/// The Direct Update: rebuilds the course data from the faculty timetable
/// pages (UpdateFromFacultyWebsites) at sites, or at the addresses of the
/// build settings, then records today's local date in "update.dat", holding
/// the update lock throughout as the website update does. A failure of the
/// rebuild ends the job with every file and the current data unchanged.
void direct_update_job(timetable_data_store& data, const ProgressIndicator& progress, update_job_report& report);
void direct_update_job(TimetableManager& manager, const ProgressIndicator& progress, update_job_report& report);
void direct_update_job(timetable_data_store& data, const faculty_site_urls& sites, const ProgressIndicator& progress,
                       update_job_report& report);
void direct_update_job(TimetableManager& manager, const faculty_site_urls& sites, const ProgressIndicator& progress,
                       update_job_report& report);

} // namespace kestrix::detail
