#pragma once
// The program's website as a plain directory of files, which any static
// HTTP server can serve: the inventory files, the change record
// "update2.dat", the list of extra files "update1.dat" with those files, and
// the two version files. Publishing writes such a directory from a data
// directory; inspecting reads one back and tells what the program would do
// with it.

#include "kestrix/calendar_date.hpp"
#include "kestrix/manual_update_file.hpp"
#include "kestrix/update_file.hpp"
#include "kestrix/version.hpp"
#include "kestrix/version_files.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrix::detail {

/// The files besides the inventories that every website publishes through
/// "update1.dat": the study sessions and the alternate-week exceptions.
const std::vector<std::string>& standard_extra_files();

struct site_publication_options {
    /// The time of publication, seconds since 1970-01-01 00:00 UTC: the
    /// website's last check of its data, and the change time of whatever
    /// changed.
    std::int64_t now = 0;
    /// The versions to publish. None: what the website directory already
    /// says, or, for a new website, 0.0.0 (every version supported) and this
    /// program's version.
    std::optional<version> minimum;
    std::optional<version> latest;
    /// Further files of the data directory to publish besides
    /// standard_extra_files(), by plain file name.
    std::vector<std::string> extra_files;
};

struct site_publication_report {
    /// The change record written.
    UpdateFile record;
    /// Some published file differs from the website directory's copy (or
    /// the directory held no website): the change time is now.
    bool data_changed = false;
    /// The files whose content differs from the website directory's copy.
    std::vector<std::string> changed_files;
    /// The entries of "update1.dat" written.
    std::vector<manual_update_file> extra_files;
    published_versions versions;
};

/// Writes the website for the data in data_directory into site_directory
/// (created when missing; other files in it are left alone).
///
/// The data must load as the program loads it, or nothing is written. An
/// extra file keeps the timestamp of its previous publication while its
/// content is unchanged, so that programs which fetched it do not fetch it
/// again; it is marked binary when turning its "\r\n" into "\n" would change
/// it, so every program writes exactly the published bytes. Each file is
/// replaced atomically, and "update2.dat" last: a program that sees the new
/// change record finds the new files in place.
///
/// Failures throw error_t: the data directory as the website directory, an
/// extra file that is not a plain file name, one of the website's own file
/// names or of the program's own files of the data directory, an inventory,
/// or not a regular file of the data directory; data
/// that does not load; a file that cannot be written.
site_publication_report publish_site(const std::filesystem::path& data_directory,
                                     const std::filesystem::path& site_directory,
                                     const site_publication_options& options);

/// What a website directory offers, and what the program would do with it
/// for a data directory.
struct site_inspection {
    std::optional<UpdateFile> record;
    std::optional<published_versions> versions;
    /// The entries of "update1.dat" in order; none when it is missing or unreadable.
    std::optional<std::vector<manual_update_file>> extra_files;
    /// The inventories, with the website's extra files where it has them
    /// and the data directory's otherwise, load as data.
    bool data_loads = false;
    /// The study sessions of that data, in file order.
    std::vector<std::string> study_sessions;

    /// The data directory's recorded last update, if any, and the date the
    /// program compares (2007-01-01 without a record).
    std::optional<calendar_date> recorded_last_update;
    calendar_date last_update;
    calendar_date today;
    /// The extra files the website update would fetch into the data directory.
    std::vector<std::string> files_to_fetch;

    /// Whatever would make the program fail with this website, or leave
    /// its data incomplete; empty when it is fine.
    std::vector<std::string> problems;
};

/// Reads site_directory and compares it with data_directory as of today.
/// Never throws for a malformed website: what is wrong is in problems.
site_inspection inspect_site(const std::filesystem::path& site_directory,
                             const std::filesystem::path& data_directory, calendar_date today);

} // namespace kestrix::detail
