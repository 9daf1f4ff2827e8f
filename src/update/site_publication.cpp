/*
 * Publishes a data directory as a website directory, and inspects a website directory as a program
 * updating from it would see it. Publishing first loads the data and validates the extra file
 * names, then reads every file to publish into memory. It compares each file with what the site
 * already holds to decide what changed and which timestamps and versions carry over, and only then
 * writes, putting the change record last. Inspection reads the change record, the version files
 * and the extra file list, turning each missing or unreadable one into a problem line. It then
 * rebuilds in a scratch directory the data an update would leave, and loads it to see whether it
 * works.
 */
#include "kestrix/site_publication.hpp"

#include "inventory/data_directory_lock.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "kestrix/last_update_record.hpp"
#include "line_breaks.hpp"
#include "kestrix/update_jobs.hpp"
#include "kestrix/website_check.hpp"
#include "vorel/core/atomic_file.hpp"
#include "vorel/core/checked_stream.hpp"
#include "vorel/core/error.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <system_error>

namespace kestrix::detail {

namespace fs = std::filesystem;
namespace vm = vorel::mediator;

namespace {

// The lowest version: the minimum given to every published extra file, and the published minimum
// when neither the options nor the site give one.
constexpr version every_version_from{0, 0, 0};

// The whole content of a regular file; nothing when there is no such file
// or it cannot be read.
std::optional<std::string> read_if_present(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only badbit counts as a failed read; reaching the end of the file is how the loop normally
    // stops.
    if (in.bad())
        return std::nullopt;
    return content;
}

// The whole content of a file that must be there.
std::string read_required(const fs::path& path) {
    vm::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.check_read();
    return content;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    vm::write_file_atomically(
        path, [&bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); },
        std::ios_base::binary);
}

bool is_inventory_name(std::string_view name) {
    const auto& names = course_timetables::inventory_file_names;
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The names a website directory holds for itself, and the files only the
// program writes in a data directory (its record of the last update, its
// lock and journal): none can be published as a data file.
bool is_reserved_name(std::string_view name) {
    return name == update_file_name || name == manual_update_list_name || name == minimum_version_file_name ||
           name == latest_version_file_name || name == last_update_file_name ||
           is_data_directory_bookkeeping_name(name);
}

// The previous publication in a website directory, as far as it can be read.
struct previous_site {
    std::optional<UpdateFile> record;
    std::map<std::string, manual_update_file> entries;
    std::optional<version> minimum;
    std::optional<version> latest;
};

template <typename Read>
auto try_read(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const vm::error_t&) {
        return std::nullopt;
    }
}

// Each file is read on its own, so a damaged one loses only its own part. An unreadable list
// leaves entries empty, and then every extra file gets a fresh timestamp.
previous_site read_previous_site(const fs::path& site) {
    previous_site previous;
    if (const auto bytes = read_if_present(site / update_file_name))
        previous.record = try_read([&] { return read_update_file(*bytes); });
    if (const auto bytes = read_if_present(site / manual_update_list_name))
        if (const auto entries = try_read([&] { return read_manual_update_list(*bytes); }))
            for (const auto& entry : *entries)
                previous.entries.emplace(entry.name, entry);
    if (const auto text = read_if_present(site / minimum_version_file_name))
        previous.minimum = try_read([&] { return version(*text); });
    if (const auto text = read_if_present(site / latest_version_file_name))
        previous.latest = try_read([&] { return version(*text); });
    return previous;
}

// The standard extra files come first. A name from the options that repeats one of them is not
// added twice. Names that are not plain, or that clash with an inventory or reserved name, throw
// here before any file is read or written.
std::vector<std::string> extra_file_names(const site_publication_options& options) {
    std::vector<std::string> names = standard_extra_files();
    for (const auto& name : options.extra_files) {
        if (!is_plain_file_name(name))
            throw vm::error_t("Not a plain file name: " + name, "extra files are named by their file name alone",
                              "publish_site");
        if (is_inventory_name(name) || is_reserved_name(name))
            throw vm::error_t("Cannot publish " + name + " as an extra file",
                              "the website publishes it under that name already", "publish_site");
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// A new empty directory under the system's temporary directory, removed
// with its content at the end.
struct scratch_directory {
    fs::path path;
    scratch_directory() {
        std::random_device random;
        // create_directory returns false when the random name already exists, and then another
        // name is tried. Attempts 0 through 100 are made, so the 101st failure throws. Other
        // filesystem errors throw from create_directory itself.
        for (int attempt = 0; path.empty(); ++attempt) {
            const auto candidate = fs::temp_directory_path() / ("kestrix-site-" + std::to_string(random()));
            if (fs::create_directory(candidate))
                path = candidate;
            else if (attempt == 100)
                throw vm::error_t("Unable to create a temporary directory", candidate.string(), "inspect_site");
        }
    }
    ~scratch_directory() {
        std::error_code ignored;
        // The error_code overload is used because an exception escaping a destructor would end the
        // program.
        fs::remove_all(path, ignored);
    }
    // Copying is deleted so that only one object ever removes the directory.
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;
};

bool same_directory(const fs::path& a, const fs::path& b) {
    std::error_code error;
    // A site directory that does not exist yet cannot be the data directory. An error from
    // equivalent also counts as not the same.
    return fs::exists(b, error) && fs::equivalent(a, b, error);
}

} // namespace

const std::vector<std::string>& standard_extra_files() {
    static const std::vector<std::string> names{std::string(course_timetables::study_sessions_file_name),
                                                "altwkexcept.txt"};
    return names;
}

site_publication_report publish_site(const fs::path& data_directory, const fs::path& site_directory,
                                     const site_publication_options& options) {
    if (same_directory(data_directory, site_directory))
        throw vm::error_t("The website directory is the data directory: " + site_directory.string(),
                          "publishing would mix the website's files into the data", "publish_site");
    // Extra names are checked before the data is loaded, so a bad option fails fast.
    const std::vector<std::string> extra_names = extra_file_names(options);

    // The data must load as the program loads it before anything is written.
    course_timetables loaded(course_timetables::from_disk, data_directory);

    // All content is read into memory first, so a missing or unreadable file throws before the
    // site directory is touched.
    std::vector<std::pair<std::string, std::string>> inventories;
    for (const auto name : course_timetables::inventory_file_names)
        inventories.emplace_back(std::string(name), read_required(data_directory / name));
    std::vector<std::pair<std::string, std::string>> extras;
    for (const auto& name : extra_names) {
        std::error_code error;
        // A listed extra file that the data directory lacks throws here, also before any write.
        if (!fs::is_regular_file(data_directory / name, error))
            throw vm::error_t("Cannot publish " + name, "it is not a file of the data directory", "publish_site");
        extras.emplace_back(name, read_required(data_directory / name));
    }

    fs::create_directories(site_directory);
    const previous_site previous = read_previous_site(site_directory);
    site_publication_report report;
    auto changed = [&](const std::string& name, const std::string& content) {
        // A file missing from the site gives nullopt, which differs from any content, so a first
        // publication counts every file as changed.
        const bool differs = read_if_present(site_directory / name) != content;
        if (differs)
            report.changed_files.push_back(name);
        return differs;
    };

    for (const auto& [name, content] : inventories)
        changed(name, content);
    for (const auto& [name, content] : extras) {
        const bool differs = changed(name, content);
        manual_update_file entry;
        entry.name = name;
        entry.minimum = every_version_from;
        entry.maximum = unbounded_version;
        // A file holding any "\r\n" pair is flagged binary so programs keep its bytes as they are.
        // For example, "a\r\nb" converts to "a\nb", which differs from the original, so the flag
        // is set; a file with only "\n" or lone "\r" stays text.
        entry.binary = with_unix_line_breaks(content) != content;
        const auto earlier = previous.entries.find(name);
        // The old timestamp is kept only when the content is unchanged and the previous list had
        // the file. Otherwise the time is now, so copies older than it get selected for fetching
        // again.
        entry.timestamp = !differs && earlier != previous.entries.end()
                              ? earlier->second.timestamp
                              : static_cast<std::int32_t>(options.now);
        report.extra_files.push_back(entry);
    }
    // A site without a readable change record always counts as changed. This is what makes
    // previous.record safe to use on the next line whenever data_changed is false.
    report.data_changed = !report.changed_files.empty() || !previous.record;
    report.record.last_check = options.now;
    report.record.last_change = report.data_changed ? options.now : previous.record->last_change;
    // Each version comes first from the options, then from the previous site, then from a default.
    // For the latest version that default is current_version.
    report.versions.minimum = options.minimum.value_or(previous.minimum.value_or(every_version_from));
    report.versions.latest = options.latest.value_or(previous.latest.value_or(current_version));

    // Data files first, the list of extra files and the versions next, the
    // change record last: it is what makes programs download the rest.
    for (const auto& [name, content] : inventories)
        write_bytes(site_directory / name, content);
    // Extra files are written before the list that names them, so a program reading the list finds
    // them present.
    for (const auto& [name, content] : extras)
        write_bytes(site_directory / name, content);
    write_bytes(site_directory / manual_update_list_name, encode_manual_update_list(report.extra_files));
    write_bytes(site_directory / minimum_version_file_name, version_file_text(report.versions.minimum));
    write_bytes(site_directory / latest_version_file_name, version_file_text(report.versions.latest));
    write_bytes(site_directory / update_file_name, encode_update_file(report.record));
    return report;
}

// Problems with the website are collected as text lines in the inspection rather than thrown.
site_inspection inspect_site(const fs::path& site_directory, const fs::path& data_directory, calendar_date today) {
    site_inspection inspection;
    auto problem = [&inspection](std::string text) { inspection.problems.push_back(std::move(text)); };
    // One line per problem: the message, and the reason when there is one.
    auto what_of = [](const std::exception& error) -> std::string {
        // Only the program's own errors carry a reason. A reason of "unknown" is left out, so a
        // parser error shows as its message alone.
        if (const auto* own = dynamic_cast<const vm::error_t*>(&error))
            return own->reason() == "unknown" ? own->message() : own->message() + ": " + own->reason();
        return error.what();
    };

    if (const auto bytes = read_if_present(site_directory / update_file_name)) {
        try {
            inspection.record = read_update_file(*bytes);
        } catch (const vm::error_t& error) {
            problem(std::string(update_file_name) + ": " + what_of(error));
        }
    } else {
        problem(std::string(update_file_name) + " is missing: programs take the website as unreachable");
    }

    const auto minimum = read_if_present(site_directory / minimum_version_file_name);
    const auto latest = read_if_present(site_directory / latest_version_file_name);
    // When both version files are missing, only the minimum file is named.
    if (!minimum || !latest) {
        problem(std::string(!minimum ? minimum_version_file_name : latest_version_file_name) +
                " is missing: programs skip the version check");
    } else {
        try {
            // If either text fails to parse, neither version is kept.
            inspection.versions = published_versions{version(*minimum), version(*latest)};
        } catch (const vm::error_t& error) {
            problem("version files: " + what_of(error) + ": programs skip the version check");
        }
    }

    if (const auto bytes = read_if_present(site_directory / manual_update_list_name)) {
        try {
            inspection.extra_files = read_manual_update_list(*bytes);
        } catch (const vm::error_t& error) {
            problem(std::string(manual_update_list_name) + ": " + what_of(error) + ": programs fetch no extra files");
        }
    } else {
        problem(std::string(manual_update_list_name) + " is missing: programs fetch no extra files");
    }
    std::vector<manual_update_file> applying;
    if (inspection.extra_files) {
        for (const auto& entry : *inspection.extra_files) {
            std::error_code error;
            // A listed file absent from the site is reported. A present file that does not apply
            // to this program is left out of applying without a problem line.
            if (!fs::is_regular_file(site_directory / entry.name, error))
                problem(entry.name + " is listed in " + std::string(manual_update_list_name) +
                        " but missing: programs keep their own copy");
            else if (entry.applies_to())
                applying.push_back(entry);
        }
    }

    // The data a website update leaves: the website's inventories, and its
    // extra files where it has them, over the data directory's.
    try {
        // Staging happens in a scratch directory so the data directory is not touched. The
        // directory is removed when this block exits, including by exception.
        const scratch_directory staging;
        for (const auto name : course_timetables::inventory_file_names)
            write_bytes(staging.path / name, with_unix_line_breaks(read_required(site_directory / name)));
        for (const auto& name : standard_extra_files()) {
            const auto published = std::find_if(applying.begin(), applying.end(),
                                                [&name](const manual_update_file& entry) { return entry.name == name; });
            if (published == applying.end()) {
                // A standard extra file the site does not offer falls back to the data directory's
                // copy, when there is one.
                if (const auto content = read_if_present(data_directory / name))
                    write_bytes(staging.path / name, *content);
            } else {
                const std::string content = read_required(site_directory / name);
                // Binary entries are copied byte for byte and text entries converted, as
                // fetch_extra_file does for programs.
                write_bytes(staging.path / name, published->binary ? content : with_unix_line_breaks(content));
            }
        }
        // Loading is the test itself: if it throws, the catch below records the problem and
        // data_loads stays false.
        course_timetables loaded(course_timetables::from_disk, staging.path);
        inspection.data_loads = true;
        for (const auto& session : loaded.study_sessions())
            inspection.study_sessions.push_back(session.name());
    } catch (const std::exception& error) {
        problem("the website's data does not load: " + what_of(error));
    }

    inspection.recorded_last_update = read_last_update_date(data_directory);
    inspection.last_update = last_update_for_check(data_directory);
    inspection.today = today;
    // Only entries that are on the site and apply to this program are considered.
    // select_manual_update_files then keeps those missing or older in the data directory.
    for (const auto& entry : select_manual_update_files(applying, data_directory))
        inspection.files_to_fetch.push_back(entry.name);
    return inspection;
}

} // namespace kestrix::detail
