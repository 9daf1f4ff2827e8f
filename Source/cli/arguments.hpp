#pragma once
// The command line of kestrix-cli: global options, one command, and the
// command's own options. A malformed command line is a usage_error (exit
// status 2, with the usage text).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrix::cli {

class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class command_kind { none, sessions, courses, plan, generate, update, publish };

enum class update_kind { none, website, direct, check };

/// A term hint of plan: --term CODE=F or CODE=S.
struct term_hint {
    std::string code;
    char term = 'F'; ///< 'F' or 'S'
};

struct arguments {
    command_kind command = command_kind::none;
    bool help = false;
    bool version = false;
    bool json = false;
    /// --data DIR; the working directory when absent.
    std::optional<std::filesystem::path> data_directory;

    std::optional<std::string> session;          ///< courses, plan
    std::vector<std::string> courses;            ///< plan: activity keys
    std::vector<term_hint> terms;                ///< plan
    std::optional<std::vector<unsigned>> configs; ///< plan, generate: 1-based
    std::optional<std::filesystem::path> output; ///< plan -o
    std::optional<std::filesystem::path> file;   ///< generate
    std::vector<unsigned> sort;                  ///< plan, generate: criterion ids, precedence order
    std::optional<std::uint64_t> show;           ///< plan, generate: 1-based

    update_kind update = update_kind::none;
    std::optional<std::string> website_url; ///< update: replaces KESTRIX_WEBSITE_URL
    std::optional<std::string> faculty_url; ///< update --check: replaces KESTRIX_ARTSCI_FALLWINTER_URL
    /// update --direct: replace the faculty page addresses of the build settings.
    std::optional<std::string> artsci_fallwinter_url;
    std::optional<std::string> artsci_summer_url;
    std::optional<std::string> engineering_fall_url;
    std::optional<std::string> engineering_winter_url;

    std::optional<std::filesystem::path> site_out;   ///< publish --out: the website directory to write
    std::optional<std::filesystem::path> site_check; ///< publish --check: the website directory to read back
    std::optional<std::string> minimum_version;      ///< publish --min-version
    std::optional<std::string> latest_version;       ///< publish --latest-version
    std::vector<std::string> extra_files;            ///< publish --extra, repeatable
    std::optional<std::int64_t> publication_time;    ///< publish --time: seconds since 1970-01-01 00:00 UTC
};

/// Reads argv[1 ...]. --help and --version are accepted anywhere and make
/// everything else optional; any other mistake throws usage_error.
arguments parse_arguments(const std::vector<std::string>& args);

/// The command named among args, for the usage text of a command line
/// that could not be read; none when there is no such word.
command_kind guess_command(const std::vector<std::string>& args);

/// The usage text: the whole program's, or one command's.
std::string usage_text(command_kind command = command_kind::none);

/// "sessions", "courses", ...
const char* command_name(command_kind command);

} // namespace kestrix::cli
