/*
 * Turns the words after the program name into an arguments record in one pass, then checks that
 * record against the chosen command. parse_arguments walks the words once. It routes each option
 * by name through small helpers that parse lists, positive numbers, sort criteria, times and term
 * hints, and each helper throws usage_error on bad input. Every other word is collected as
 * positional, and the first of them later names the command. Options recorded in seen are checked
 * against that command's allowed set before the per-command rules run. The command table, the
 * address-member table and the allowed-option table are static and built on first use, and
 * usage_text holds the help text for each command and for the program.
 */
#include "arguments.hpp"

#include "kestrix/calendar_date.hpp"
#include "kestrix/sort_criteria.hpp"
#include "kestrix/version.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <string_view>

namespace kestrix::cli {

namespace {

// Strips leading and trailing spaces and tabs only: "  a b\t" becomes "a b", and text made only of
// blanks becomes "".
std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "";
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Lower-cases byte by byte through unsigned char, so bytes above 127 never reach std::tolower as
// negative values; used to compare criterion names without regard to case.
std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

/// The comma-separated pieces of an option's value; an empty piece is a
/// usage error.
std::vector<std::string> split_list(const std::string& option, std::string_view value) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto comma = value.find(',', start);
        // Each piece runs up to the next comma, or to the end for the last piece. Trimming comes
        // before the emptiness test, so " a , b " gives "a" and "b", while "a,,b", "a, ,b", "a,"
        // and "" all throw.
        std::string piece = trim(value.substr(start, comma == std::string_view::npos ? value.npos : comma - start));
        if (piece.empty())
            throw usage_error(option + " needs a comma-separated list without empty items, got '" +
                              std::string(value) + "'");
        pieces.push_back(std::move(piece));
        if (comma == std::string_view::npos)
            return pieces;
        start = comma + 1;
    }
}

// Parses the whole text as a base-10 Number: "3" gives 3, while "", "0", "3x", "+3", "-3" and
// values too large for Number (from_chars reports out of range) all throw, naming the option.
template <typename Number>
Number positive_number(const std::string& option, std::string_view text) {
    Number number{};
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || number == 0)
        throw usage_error(option + " needs a positive whole number, got '" + std::string(text) + "'");
    return number;
}

/// A criterion by id ("0") or by name ("More days off", in any case).
unsigned sort_criterion(std::string_view text) {
    const auto& all = detail::sort_criteria_table(true);
    // Text made only of digits is taken as an id and never as a name, so an id the table lacks,
    // such as "99", goes straight to the error. Any other text is compared with each name ignoring
    // case, so a name typed in lower case still matches.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        unsigned id = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), id);
        if (result.ec == std::errc() && all.contains(id))
            return id;
    } else {
        for (const auto& [id, name] : all)
            if (lower(name) == lower(text))
                return id;
    }
    // The error lists every id and name from the table, one per indented line.
    std::string known;
    for (const auto& [id, name] : all)
        known += "\n  " + std::to_string(id) + "  " + name;
    throw usage_error("unknown sort criterion '" + std::string(text) + "'; the criteria are:" + known);
}

/// --time: seconds since 1970-01-01 00:00 UTC, or a date YYYY-MM-DD (its
/// first second, UTC).
std::int64_t publication_time(std::string_view text) {
    std::int64_t seconds = 0;
    const auto* end = text.data() + text.size();
    // A signed integer covering the whole text is taken as seconds as it stands, so "86400" is
    // used directly and a leading '-' gives a negative count; any other text is tried as a date.
    const auto number = std::from_chars(text.data(), end, seconds);
    if (!text.empty() && number.ec == std::errc() && number.ptr == end)
        return seconds;
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    // The date form needs exactly ten characters with '-' at positions 4 and 7, and each field
    // must be digits that fill its slot. When from_ymd yields no date, control falls to the usage
    // error below.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' &&
        std::from_chars(text.data(), text.data() + 4, year).ptr == text.data() + 4 &&
        std::from_chars(text.data() + 5, text.data() + 7, month).ptr == text.data() + 7 &&
        std::from_chars(text.data() + 8, end, day).ptr == end) {
        if (const auto date = detail::calendar_date::from_ymd(year, month, day))
            return (*date - detail::calendar_date()) * 86400;
    }
    throw usage_error("--time needs seconds since 1970-01-01 00:00 UTC or a date YYYY-MM-DD, got '" +
                      std::string(text) + "'");
}

term_hint parse_term(std::string_view text) {
    // rfind takes the last '=', which must be followed by exactly one character. "X=s" gives code
    // "X" and term 'S', and an earlier '=' stays part of the code. "=F", "X=", "X=FS" and "X" all
    // throw.
    const auto equals = text.rfind('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 2 != text.size())
        throw usage_error("--term needs CODE=F or CODE=S, got '" + std::string(text) + "'");
    // The letter is upper-cased, so 'f' and 's' are accepted; the code is only trimmed of blanks.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    if (letter != 'F' && letter != 'S')
        throw usage_error("--term needs CODE=F or CODE=S, got '" + std::string(text) + "'");
    return term_hint{trim(text.substr(0, equals)), letter};
}

// Maps command names to kinds. The keys view string literals, so the name data that command_name
// hands out are null-terminated and last for the whole run.
const std::map<std::string_view, command_kind>& commands() {
    static const std::map<std::string_view, command_kind> table{
        {"sessions", command_kind::sessions}, {"courses", command_kind::courses}, {"plan", command_kind::plan},
        {"generate", command_kind::generate}, {"update", command_kind::update}, {"publish", command_kind::publish}};
    return table;
}

/// The member that an option naming a faculty page address fills, or null.
std::optional<std::string> arguments::*faculty_page_address(std::string_view option) {
    // Pointers to members let one branch of parse_arguments fill any of the four address fields.
    // An option missing from the map gives nullptr, which that branch tests for.
    static const std::map<std::string_view, std::optional<std::string> arguments::*> members{
        {"--artsci-fallwinter-url", &arguments::artsci_fallwinter_url},
        {"--artsci-summer-url", &arguments::artsci_summer_url},
        {"--engineering-fall-url", &arguments::engineering_fall_url},
        {"--engineering-winter-url", &arguments::engineering_winter_url}};
    const auto found = members.find(option);
    return found == members.end() ? nullptr : found->second;
}

/// Which options each command takes (the global ones aside).
bool option_allowed(command_kind command, std::string_view option) {
    // Options are listed under the names recorded in seen: "--output" for -o, and "--check-site"
    // for publish's --check, so "--check" here is update's flag. --help, --version and --json
    // never reach this check, and the caller skips --data.
    static const std::map<command_kind, std::set<std::string_view>> allowed{
        {command_kind::sessions, {}},
        {command_kind::courses, {"--session"}},
        {command_kind::plan, {"--session", "--courses", "--term", "--configs", "--output", "--sort", "--show"}},
        {command_kind::generate, {"--configs", "--sort", "--show"}},
        {command_kind::update,
         {"--website", "--direct", "--check", "--website-url", "--faculty-url", "--artsci-fallwinter-url",
          "--artsci-summer-url", "--engineering-fall-url", "--engineering-winter-url"}},
        {command_kind::publish,
         {"--out", "--check-site", "--min-version", "--latest-version", "--extra", "--time"}},
    };
    // at throws for a kind missing from the map, such as none. parse_arguments calls this only
    // after setting a command taken from the command table, and each of that table's six kinds has
    // an entry here.
    return allowed.at(command).contains(option);
}

} // namespace

// Linear search of the command table; none and any kind not in the table give "".
const char* command_name(command_kind command) {
    for (const auto& [name, kind] : commands())
        if (kind == command)
            return name.data();
    return "";
}

// Returns the kind of the first word equal to a command name, wherever it stands, so an option
// value spelled like a command counts too. parse_arguments uses this to tell publish's --check
// from update's.
command_kind guess_command(const std::vector<std::string>& args) {
    for (const auto& word : args) {
        const auto found = commands().find(word);
        if (found != commands().end())
            return found->second;
    }
    return command_kind::none;
}

arguments parse_arguments(const std::vector<std::string>& args) {
    arguments parsed;
    // Options seen, with the name they were given under, checked against the
    // command once it is known.
    std::vector<std::string> seen;
    // Collects every word that is not an option. The first becomes the command; any that follow
    // become generate's file or an error.
    std::vector<std::string> positional;
    bool options_ended = false;

    // Rejects a second use of an option that takes a single value. It searches seen, which holds
    // canonical names, so "-o a -o b" and "-o a --output=b" both throw.
    auto once = [&](const std::string& option) {
        if (std::find(seen.begin(), seen.end(), option) != seen.end())
            throw usage_error(option + " given twice");
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word is positional after "--", when it is empty, when it does not start with '-', or
        // when it is "-" alone. Options may therefore come before or after the command word.
        if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        std::string option = arg;
        std::optional<std::string> inline_value;
        // Only long options split, at the first '=': "--show=3" becomes option "--show" with value
        // "3", and "--x=a=b" has value "a=b". A short "-o=x" stays whole and is reported as
        // unknown.
        if (arg.starts_with("--")) {
            const auto equals = arg.find('=');
            if (equals != std::string::npos) {
                option = arg.substr(0, equals);
                inline_value = arg.substr(equals + 1);
            }
        }
        // The short aliases are rewritten before any test, so only the long names matter below,
        // and once and seen see the same name whichever spelling was typed.
        if (option == "-o")
            option = "--output";
        if (option == "-h")
            option = "--help";

        // Rejects an inline value such as "--json=1" on an option that takes none.
        auto flag = [&] {
            if (inline_value)
                throw usage_error(option + " takes no value");
        };
        // Prefers the inline part, even when it is empty. Otherwise it consumes the next word and
        // advances i so the loop skips it, even if that word begins with '-'. "--session" as the
        // last word throws.
        auto value = [&]() -> std::string {
            if (inline_value)
                return *inline_value;
            if (i + 1 >= args.size())
                throw usage_error(option + " needs a value");
            return args[++i];
        };

        // --help, --version and --json may repeat and are never recorded in seen, so no command
        // rejects them.
        if (option == "--help") {
            flag();
            parsed.help = true;
            continue;
        }
        if (option == "--version") {
            flag();
            parsed.version = true;
            continue;
        }
        if (option == "--json") {
            flag();
            parsed.json = true;
            continue;
        }
        // --data is the only global option that takes a value. It records itself here because
        // continue skips the recording at the end of the loop, and the command check after the
        // loop passes it over.
        if (option == "--data") {
            once(option);
            const std::string dir = value();
            if (dir.empty())
                throw usage_error("--data needs a directory");
            parsed.data_directory = dir;
            seen.push_back(option);
            continue;
        }

        if (option == "--term") {
            // --term, --courses and --extra may repeat. Each --courses list appends to the keys
            // gathered so far, so "--courses a --courses b,c" gives a, b, c.
            parsed.terms.push_back(parse_term(value()));
        } else if (option == "--courses") {
            for (auto& key : split_list(option, value()))
                parsed.courses.push_back(std::move(key));
        } else if (option == "--session") {
            once(option);
            parsed.session = value();
        } else if (option == "--configs") {
            once(option);
            // Each configuration number must be positive and distinct: "1,3" is kept in that
            // order, while "0", "1,1" and "2,x" throw.
            std::vector<unsigned> numbers;
            for (const auto& piece : split_list(option, value())) {
                const auto number = positive_number<unsigned>(option, piece);
                if (std::find(numbers.begin(), numbers.end(), number) != numbers.end())
                    throw usage_error("--configs lists configuration " + piece + " twice");
                numbers.push_back(number);
            }
            parsed.configs = std::move(numbers);
        } else if (option == "--output") {
            once(option);
            const std::string path = value();
            if (path.empty())
                throw usage_error("-o needs a file name");
            parsed.output = path;
        } else if (option == "--sort") {
            once(option);
            // Repeats are dropped silently and the first position is kept. "2,2" gives one entry,
            // and so does a criterion given once by id and again by name.
            for (const auto& piece : split_list(option, value())) {
                const unsigned id = sort_criterion(piece);
                if (std::find(parsed.sort.begin(), parsed.sort.end(), id) == parsed.sort.end())
                    parsed.sort.push_back(id);
            }
        } else if (option == "--show") {
            once(option);
            parsed.show = positive_number<std::uint64_t>(option, value());
        } else if (option == "--check" && guess_command(args) == command_kind::publish) {
            option = "--check-site";
            once(option);
            const std::string dir = value();
            if (dir.empty())
                throw usage_error("--check needs a directory");
            parsed.site_check = dir;
        } else if (option == "--out") {
            once(option);
            const std::string dir = value();
            if (dir.empty())
                throw usage_error("--out needs a directory");
            parsed.site_out = dir;
        } else if (option == "--min-version" || option == "--latest-version") {
            once(option);
            std::string text = value();
            try {
                detail::version checked(text);
            } catch (const std::exception&) {
                throw usage_error(option + " needs a version MAJOR.MINOR.PATCH, got '" + text + "'");
            }
            (option == "--min-version" ? parsed.minimum_version : parsed.latest_version) = std::move(text);
        } else if (option == "--extra") {
            parsed.extra_files.push_back(value());
        } else if (option == "--time") {
            once(option);
            parsed.publication_time = publication_time(value());
        } else if (option == "--website" || option == "--direct" || option == "--check") {
            flag();
            if (parsed.update != update_kind::none)
                throw usage_error("update takes exactly one of --website, --direct and --check");
            parsed.update = option == "--website" ? update_kind::website
                            : option == "--direct" ? update_kind::direct
                                                   : update_kind::check;
        } else if (option == "--website-url") {
            once(option);
            parsed.website_url = value();
        } else if (option == "--faculty-url") {
            once(option);
            parsed.faculty_url = value();
        } else if (const auto address = faculty_page_address(option)) {
            once(option);
            parsed.*address = value();
        } else {
            // The message shows the word as typed, inline value included.
            throw usage_error("unknown option " + arg);
        }
        // Records every option handled in the chain above under its canonical name, for once and
        // for the command check after the loop.
        seen.push_back(option);
    }

    // With help or version, no command or required option is demanded. A known first positional
    // word sets command so that command's help can be shown; an unknown word is ignored.
    if (parsed.help || parsed.version) {
        // Everything else may be missing; a named command selects its help.
        if (!positional.empty()) {
            const auto found = commands().find(positional.front());
            if (found != commands().end())
                parsed.command = found->second;
        }
        return parsed;
    }

    // The command is the first positional word wherever it stands among the options, so "--json
    // sessions" and "sessions --json" mean the same. It is erased below so that only the command's
    // own operands remain.
    if (positional.empty())
        throw usage_error("no command given");
    const auto found = commands().find(positional.front());
    if (found == commands().end())
        throw usage_error("unknown command '" + positional.front() + "'");
    parsed.command = found->second;
    positional.erase(positional.begin());

    // Options are checked only now, once the command is known, because they may come before it.
    // The message gives -o and --check back their user-facing spellings.
    for (const auto& option : seen)
        if (option != "--data" && !option_allowed(parsed.command, option))
            throw usage_error(std::string(command_name(parsed.command)) + " does not take " +
                              (option == "--output"       ? std::string("-o")
                               : option == "--check-site" ? std::string("--check")
                                                          : option));

    switch (parsed.command) {
    case command_kind::generate:
        // generate takes its course load file from the first remaining operand.
        if (positional.empty())
            throw usage_error("generate needs a course load file");
        parsed.file = positional.front();
        positional.erase(positional.begin());
        break;
    case command_kind::plan:
        if (parsed.courses.empty())
            throw usage_error("plan needs --courses KEY,KEY...");
        break;
    case command_kind::publish:
        // The two has_value results are equal exactly when both directories or neither were given,
        // and either case throws.
        if (parsed.site_out.has_value() == parsed.site_check.has_value())
            throw usage_error("publish needs exactly one of --out DIR and --check DIR");
        // The settings of a site to be written are refused when a site is only being checked.
        if (parsed.site_check && (parsed.minimum_version || parsed.latest_version || !parsed.extra_files.empty() ||
                                  parsed.publication_time))
            throw usage_error("--min-version, --latest-version, --extra and --time are for --out");
        break;
    case command_kind::update:
        // An update mode is required. --faculty-url goes only with --check, --website-url not with
        // --direct, and the four page addresses only with --direct.
        if (parsed.update == update_kind::none)
            throw usage_error("update needs one of --website, --direct and --check");
        if (parsed.faculty_url && parsed.update != update_kind::check)
            throw usage_error("--faculty-url is for --check");
        if (parsed.website_url && parsed.update == update_kind::direct)
            throw usage_error("--website-url is for --check and --website");
        if ((parsed.artsci_fallwinter_url || parsed.artsci_summer_url || parsed.engineering_fall_url ||
             parsed.engineering_winter_url) &&
            parsed.update != update_kind::direct)
            throw usage_error("the faculty page addresses are for --direct");
        break;
    default:
        break;
    }
    // Any operand left over, such as a second file for generate or any operand at all for
    // sessions, is an error.
    if (!positional.empty())
        throw usage_error("unexpected argument '" + positional.front() + "'");
    return parsed;
}

// Each command has its own text; none and any kind not listed get the program's overview.
std::string usage_text(command_kind command) {
    switch (command) {
    case command_kind::sessions:
        return "Usage: kestrix-cli [--data DIR] [--json] sessions\n"
               "\n"
               "Lists the study sessions of the data directory, as the course selection\n"
               "wizard does; '*' marks the default one.\n";
    case command_kind::courses:
        return "Usage: kestrix-cli [--data DIR] [--json] courses [--session NAME]\n"
               "\n"
               "Lists the course catalogue of a study session (default: the default one):\n"
               "key, code, title and the terms the course is offered in.\n";
    case command_kind::plan:
        return "Usage: kestrix-cli [--data DIR] [--json] plan [--session NAME] --courses KEY,KEY...\n"
               "         [--term CODE=F|S]... [--configs N,N...] [--sort CRITERION,...] [--show N]\n"
               "         [-o FILE.cld]\n"
               "\n"
               "Selects the courses (by key, as 'courses' lists them) in a study session,\n"
               "records the term of half courses offered in both terms (--term, repeatable;\n"
               "courses without one may go either way), computes the configurations, selects\n"
               "all of them or the listed ones (numbered from 1), generates their timetables\n"
               "and prints one line per selected configuration. -o saves the course load.\n"
               "--sort and --show work as for generate.\n";
    case command_kind::generate:
        return "Usage: kestrix-cli [--data DIR] [--json] generate FILE.cld [--configs N,N...]\n"
               "         [--sort CRITERION,...] [--show N]\n"
               "\n"
               "Opens a course load file (courses and offerings missing from the data are\n"
               "listed on standard error), selects its stored configurations (all, or the\n"
               "listed ones, numbered from 1), generates their timetables, sorts them by the\n"
               "criteria (ids or names, highest precedence first; a criterion a\n"
               "configuration does not offer is left out for it), and prints one line per\n"
               "configuration. --show N prints the N-th timetable of each configuration in\n"
               "display order as a weekly grid per term and week.\n"
               "\n"
               "Sort criteria:\n"
               "  0  More days off\n"
               "  1  Less evening classes\n"
               "  2  Less morning classes\n"
               "  3  Less long breaks between classes\n"
               "  4  More balance between days of the week\n"
               "  5  More balance between week 1 and week 2 (alternating weeks only)\n"
               "  6  Less long stretches of class without break\n";
    case command_kind::update:
        return "Usage: kestrix-cli [--data DIR] [--json] update --website|--direct|--check\n"
               "         [--website-url URL] [--faculty-url URL]\n"
               "         [--artsci-fallwinter-url URL] [--artsci-summer-url URL]\n"
               "         [--engineering-fall-url URL] [--engineering-winter-url URL]\n"
               "\n"
               "  --check    prints the last update date, the website's last change and last\n"
               "             check, and which situation holds: not connected, website down,\n"
               "             up to date, or new data\n"
               "  --website  downloads the course data and the extra files from the website\n"
               "  --direct   rebuilds the course data from the faculty timetable pages\n"
               "\n"
               "--website-url replaces the website address built into the program, and\n"
               "--faculty-url the faculty timetable address that --check asks when the\n"
               "website does not answer; the four page addresses replace those --direct\n"
               "reads (for tests, packagers and local mirrors).\n";
    case command_kind::publish:
        return "Usage: kestrix-cli [--data DIR] [--json] publish --out SITE_DIR [--min-version V]\n"
               "         [--latest-version V] [--extra FILE]... [--time SECONDS|YYYY-MM-DD]\n"
               "       kestrix-cli [--data DIR] [--json] publish --check SITE_DIR\n"
               "\n"
               "  --out    writes the program's website for the data directory into SITE_DIR:\n"
               "           the inventory files, sessions.txt and altwkexcept.txt (listed in\n"
               "           update1.dat), the change record update2.dat and the version files\n"
               "           min_version.txt and version_linux.txt. Serve SITE_DIR with any static\n"
               "           HTTP server at the address built into the program.\n"
               "  --check  reads a website directory back and tells what the program would do\n"
               "           with it for the data directory; exit status 1 when something is\n"
               "           wrong with it.\n"
               "\n"
               "Publishing again into the same SITE_DIR keeps the change time and the\n"
               "files' publication times while their content is unchanged, so programs only\n"
               "download what changed. --min-version and --latest-version set the published\n"
               "versions (default: those already published, else 0.0.0 and this program's\n"
               "version); --extra publishes a further file of the data directory; --time\n"
               "sets the time of publication (default: now).\n";
    default:
        return "Usage: kestrix-cli [--data DIR] [--json] COMMAND [OPTIONS]\n"
               "\n"
               "Commands:\n"
               "  sessions                      the study sessions ('*' marks the default)\n"
               "  courses [--session NAME]      the course catalogue of a study session\n"
               "  plan --courses KEY,KEY... [--session NAME] [--term CODE=F|S]...\n"
               "       [--configs N,N...] [--sort CRITERION,...] [--show N] [-o FILE.cld]\n"
               "                                select courses and generate their timetables\n"
               "  generate FILE.cld [--configs N,N...] [--sort CRITERION,...] [--show N]\n"
               "                                generate the timetables of a course load file\n"
               "  update --website|--direct|--check\n"
               "                                update the course data, or check for new data\n"
               "  publish --out SITE_DIR | --check SITE_DIR\n"
               "                                write the program's website from the data, or\n"
               "                                check a written one\n"
               "\n"
               "Options:\n"
               "  --data DIR   the data directory (default: the working directory)\n"
               "  --json       the result as one JSON document on standard output\n"
               "  --help       this text; 'kestrix-cli COMMAND --help' for a command\n"
               "  --version    the program's version\n"
               "\n"
               "Progress is shown on standard error when it is a terminal; Ctrl-C stops a\n"
               "generation, sort or update cleanly.\n"
               "Exit status: 0 success, 1 error, 2 usage error, 130 stopped by Ctrl-C.\n";
    }
}

} // namespace kestrix::cli
