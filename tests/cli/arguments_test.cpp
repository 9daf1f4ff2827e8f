// The command line of kestrix-cli: what each command accepts, and the
// usage error for everything else.
#include "arguments.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace kestrix::cli;

// Global --json may come before the command. Options accept both the separate-value form and the
// name=value form, and repeated --courses and --term accumulate in the order given. Course lists
// are split at commas, with the space after a comma dropped.
TEST(CliArguments, ReadsPlanWithEveryOption) {
    const auto args = parse_arguments({"--json", "plan", "--courses", "MAT137Y1, CHM247H1", "--courses=PHY131H1",
                                       "--term", "CHM247H1=f", "--term=PHY131H1=S", "--configs", "3,1", "-o",
                                       "out.cld", "--sort", "Less morning classes,0", "--show", "2", "--data",
                                       "dir", "--session", "Summer_2026"});
    EXPECT_EQ(args.command, command_kind::plan);
    EXPECT_TRUE(args.json);
    EXPECT_EQ(args.courses, (std::vector<std::string>{"MAT137Y1", "CHM247H1", "PHY131H1"}));
    ASSERT_EQ(args.terms.size(), 2u);
    EXPECT_EQ(args.terms[0].code, "CHM247H1");
    // The lowercase f typed on the command line is stored as 'F'.
    EXPECT_EQ(args.terms[0].term, 'F');
    EXPECT_EQ(args.terms[1].code, "PHY131H1");
    EXPECT_EQ(args.terms[1].term, 'S');
    // --configs keeps the user's order, 3 before 1, rather than sorting.
    EXPECT_EQ(args.configs, (std::vector<unsigned>{3, 1}));
    EXPECT_EQ(args.output, std::filesystem::path("out.cld"));
    // A criterion given by name becomes its id: Less morning classes is 2 in the list that the
    // unknown_criterion case prints, followed by id 0.
    EXPECT_EQ(args.sort, (std::vector<unsigned>{2, 0}));
    EXPECT_EQ(args.show, 2u);
    EXPECT_EQ(args.data_directory, std::filesystem::path("dir"));
    EXPECT_EQ(args.session, "Summer_2026");
}

// Ids and names mix in one list, and names match in any case. A criterion repeated later is
// dropped: 6, then the balance between weeks (5), then long breaks (3), then 6 again gives 6,5,3.
TEST(CliArguments, ReadsSortCriteriaByIdOrNameInAnyCaseOnceEach) {
    const auto args = parse_arguments(
        {"generate", "load.cld", "--sort", "6, more BALANCE between week 1 and week 2,less long breaks between classes,6"});
    // The course load file is a positional argument of generate.
    EXPECT_EQ(args.file, std::filesystem::path("load.cld"));
    EXPECT_EQ(args.sort, (std::vector<unsigned>{6, 5, 3}));
}

// --help and --version parse without a command. --help after a command still records that command,
// so its own usage text can be shown, and that text documents the term syntax.
TEST(CliArguments, HelpAndVersionNeedNothingElse) {
    EXPECT_TRUE(parse_arguments({"--help"}).help);
    EXPECT_TRUE(parse_arguments({"-h"}).help);
    EXPECT_TRUE(parse_arguments({"--version"}).version);
    const auto args = parse_arguments({"plan", "--help"});
    EXPECT_TRUE(args.help);
    EXPECT_EQ(args.command, command_kind::plan);
    // Only a fragment is checked, so the rest of the usage text can change without breaking this
    // test.
    EXPECT_NE(usage_text(command_kind::plan).find("--term CODE=F|S"), std::string::npos);
}

// Each of the three mode flags selects its own update_kind; --website also accepts a
// --website-url.
TEST(CliArguments, ReadsUpdateModes) {
    EXPECT_EQ(parse_arguments({"update", "--check"}).update, update_kind::check);
    EXPECT_EQ(parse_arguments({"update", "--website", "--website-url", "http://127.0.0.1:1/"}).update,
              update_kind::website);
    EXPECT_EQ(parse_arguments({"update", "--direct"}).update, update_kind::direct);
}

// The four faculty page addresses may come in any order, and each one lands in its own field.
TEST(CliArguments, ReadsTheFacultyPageAddressesOfADirectUpdate) {
    const auto args = parse_arguments({"update", "--direct", "--engineering-winter-url", "http://h/w.html",
                                       "--artsci-fallwinter-url", "http://h/a/", "--artsci-summer-url", "http://h/s/",
                                       "--engineering-fall-url", "http://h/f.html"});
    EXPECT_EQ(args.artsci_fallwinter_url, "http://h/a/");
    EXPECT_EQ(args.artsci_summer_url, "http://h/s/");
    EXPECT_EQ(args.engineering_fall_url, "http://h/f.html");
    EXPECT_EQ(args.engineering_winter_url, "http://h/w.html");
}

// --extra repeats and accumulates in order. A --time given as a date and the same moment given as
// seconds both parse to the same publication_time.
TEST(CliArguments, ReadsPublishWithEveryOption) {
    const auto out = parse_arguments({"publish", "--out", "site", "--min-version", "0.9.0", "--latest-version=1.0.0",
                                      "--extra", "a.txt", "--extra", "b.txt", "--time", "2025-09-05"});
    EXPECT_EQ(out.command, command_kind::publish);
    EXPECT_EQ(out.site_out, std::filesystem::path("site"));
    // With --out chosen, site_check stays empty.
    EXPECT_FALSE(out.site_check);
    EXPECT_EQ(out.minimum_version, "0.9.0");
    EXPECT_EQ(out.latest_version, "1.0.0");
    EXPECT_EQ(out.extra_files, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(out.publication_time, 1757030400);
    EXPECT_EQ(parse_arguments({"publish", "--out", "site", "--time", "1757030400"}).publication_time, 1757030400);
    // --check takes the website directory here, and is a flag for update.
    const auto check = parse_arguments({"--data", "data", "publish", "--check", "site"});
    EXPECT_EQ(check.site_check, std::filesystem::path("site"));
    // Taking the directory after --check for publish must not also switch on the update check
    // mode.
    EXPECT_EQ(check.update, update_kind::none);
}

TEST(CliArguments, AFileNameMayFollowTheEndOfOptions) {
    // After --, an argument starting with a dash is taken as the file, not as an option.
    EXPECT_EQ(parse_arguments({"generate", "--", "-odd.cld"}).file, std::filesystem::path("-odd.cld"));
}

// One rejected command line: name labels the test instance, args is the argument list, and message
// is the exact what() text expected.
struct usage_case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

// Lets googletest print a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const usage_case& c, std::ostream* out) { *out << c.name; }

class CliUsageErrors : public testing::TestWithParam<usage_case> {};

// Parsing must throw usage_error; returning normally fails the case, and the message is compared
// in full.
TEST_P(CliUsageErrors, AreReportedWithTheirReason) {
    try {
        parse_arguments(GetParam().args);
        // Reached only when parse_arguments returned without throwing.
        FAIL() << "no usage error";
    } catch (const usage_error& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Each case's name becomes the test name suffix, so names must be unique identifiers. The cases
// cover a missing command, options foreign to a command, missing and unwanted values, and bad
// numbers: zero, negative, non-numeric, overflowing and repeated. They also cover single-use
// options given twice, malformed terms, versions and dates, and modes that exclude each other. The
// unknown_criterion message lists all seven criteria with their ids, one per line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageErrors,
    testing::Values(
        usage_case{"nothing", {}, "no command given"},
        usage_case{"only_options", {"--json"}, "no command given"},
        usage_case{"unknown_command", {"plot"}, "unknown command 'plot'"},
        usage_case{"unknown_option", {"sessions", "--colour"}, "unknown option --colour"},
        usage_case{"option_of_another_command", {"sessions", "--courses", "A"}, "sessions does not take --courses"},
        usage_case{"output_outside_plan", {"generate", "a.cld", "-o", "b.cld"}, "generate does not take -o"},
        usage_case{"plan_without_courses", {"plan"}, "plan needs --courses KEY,KEY..."},
        usage_case{"empty_course", {"plan", "--courses", "A,,B"},
                   "--courses needs a comma-separated list without empty items, got 'A,,B'"},
        usage_case{"generate_without_file", {"generate"}, "generate needs a course load file"},
        usage_case{"two_files", {"generate", "a.cld", "b.cld"}, "unexpected argument 'b.cld'"},
        usage_case{"missing_value", {"plan", "--courses"}, "--courses needs a value"},
        usage_case{"flag_with_value", {"--json=yes", "sessions"}, "--json takes no value"},
        usage_case{"config_zero", {"plan", "--courses", "A", "--configs", "0"},
                   "--configs needs a positive whole number, got '0'"},
        usage_case{"config_not_a_number", {"plan", "--courses", "A", "--configs", "1,x"},
                   "--configs needs a positive whole number, got 'x'"},
        usage_case{"config_twice", {"plan", "--courses", "A", "--configs", "2,2"},
                   "--configs lists configuration 2 twice"},
        usage_case{"show_negative", {"generate", "a.cld", "--show", "-1"},
                   "--show needs a positive whole number, got '-1'"},
        usage_case{"show_too_large", {"generate", "a.cld", "--show", "99999999999999999999999"},
                   "--show needs a positive whole number, got '99999999999999999999999'"},
        usage_case{"term_without_letter", {"plan", "--courses", "A", "--term", "A"},
                   "--term needs CODE=F or CODE=S, got 'A'"},
        usage_case{"term_full_year", {"plan", "--courses", "A", "--term", "A=Y"},
                   "--term needs CODE=F or CODE=S, got 'A=Y'"},
        usage_case{"session_twice", {"courses", "--session", "A", "--session", "B"}, "--session given twice"},
        usage_case{"unknown_criterion", {"generate", "a.cld", "--sort", "7"},
                   "unknown sort criterion '7'; the criteria are:\n  0  More days off\n  1  Less evening classes\n"
                   "  2  Less morning classes\n  3  Less long breaks between classes\n"
                   "  4  More balance between days of the week\n  5  More balance between week 1 and week 2\n"
                   "  6  Less long stretches of class without break"},
        usage_case{"update_without_mode", {"update"}, "update needs one of --website, --direct and --check"},
        usage_case{"update_two_modes", {"update", "--check", "--website"},
                   "update takes exactly one of --website, --direct and --check"},
        usage_case{"page_address_without_direct", {"update", "--check", "--artsci-summer-url", "http://h/s/"},
                   "the faculty page addresses are for --direct"},
        usage_case{"page_address_twice",
                   {"update", "--direct", "--engineering-fall-url", "http://h/f", "--engineering-fall-url", "http://h/g"},
                   "--engineering-fall-url given twice"},
        usage_case{"empty_data", {"--data", "", "sessions"}, "--data needs a directory"},
        usage_case{"publish_without_mode", {"publish"}, "publish needs exactly one of --out DIR and --check DIR"},
        usage_case{"publish_both_modes", {"publish", "--out", "a", "--check", "b"},
                   "publish needs exactly one of --out DIR and --check DIR"},
        usage_case{"publish_check_with_versions", {"publish", "--check", "a", "--min-version", "1.0.0"},
                   "--min-version, --latest-version, --extra and --time are for --out"},
        usage_case{"publish_bad_version", {"publish", "--out", "a", "--latest-version", "1.2"},
                   "--latest-version needs a version MAJOR.MINOR.PATCH, got '1.2'"},
        usage_case{"publish_bad_time", {"publish", "--out", "a", "--time", "2025-02-30"},
                   "--time needs seconds since 1970-01-01 00:00 UTC or a date YYYY-MM-DD, got '2025-02-30'"},
        usage_case{"out_outside_publish", {"update", "--check", "--out", "a"}, "update does not take --out"}),
    [](const testing::TestParamInfo<usage_case>& info) { return std::string(info.param.name); });

} // namespace
