// kestrix-cli where things go wrong around it: kills and injected errors at
// the system calls that replace files (under strace), two updates at once, a
// server that trickles, saves to things that are not files, hostile data and
// too little memory. Each test works on copies in a temporary directory.
#include "cli_fixture.hpp"
#include "core/update/bytes.hpp"
#include "loopback_server.hpp"
#include "website_server.hpp"

#include "inventory/data_directory_lock.hpp"
#include "kestrix/calendar_date.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/version.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kestrix::test;
using namespace std::chrono_literals;
using kestrix::detail::calendar_date;

const std::vector<std::string> inventory_names{"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt"};

std::int64_t utc_noon(calendar_date date) { return (date - calendar_date()) * 86400 + 12 * 3600; }

// Builds the body of update2.dat as two signed 64-bit times, the website's last change and then
// its last check, with the change two days after the last update that SetUp records, so every
// update in these tests finds new data.
std::string change_record() {
    return bytes().i64(utc_noon(calendar_date(2025, 9, 3))).i64(utc_noon(calendar_date(2025, 9, 5))).str();
}

/// strace, when it is installed and may trace here (a container may forbid
/// ptrace): the tests that inject faults need it.
bool strace_usable() {
    // The probe runs only once per test process because the value is a function-local static. It
    // traces /bin/true, sends the trace to /dev/null, and counts strace as usable only on a zero
    // exit status, so a missing binary or a ptrace refused by a container both give false.
    static const bool usable = fs::exists("/usr/bin/strace") &&
                               run_program({"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "/bin/true"}, "/").status == 0;
    return usable;
}

/// A process id that no running process has: a child that has been waited for.
std::string finished_process() {
    // The child exits at once. waitpid reaps it, so its id no longer belongs to a running process,
    // and a temporary file name built from that id looks like one left by a process that has
    // ended.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return std::to_string(child);
}

// Splits on '\n' and keeps only the pieces a newline ends. A last piece without one is dropped and
// empty text gives no lines: "a\nb" gives {"a"}.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

/// An inventory's text with "New_" before every title: the codes stay, so
/// that the study sessions still fit, and old and new files differ.
std::string with_new_titles(const std::string& inventory) {
    std::string text;
    // Lines that start with a space are left as they are. Any other line gets "New_" after its
    // first space, so "GEO101H1F Maps L0101" becomes "GEO101H1F New_Maps L0101".
    for (auto line : lines_of(inventory)) {
        if (!line.starts_with(" "))
            line.insert(line.find(' ') + 1, "New_");
        text += line + "\n";
    }
    return text;
}

// Keyed by file name, so comparing two maps with == compares whole sets of inventories, which is
// how the kill test tells the old set, the new set and a mix apart.
std::map<std::string, std::string> inventories_in(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& name : inventory_names)
        files[name] = temp_dir::read_file(directory / name);
    return files;
}

/// The website with new inventory files: the fixture's files with every
/// course renamed, so that old and new files differ.
class CliReliabilityTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // Records a last update before the change in change_record, so the update has newer data
        // to fetch.
        kestrix::detail::write_last_update_date(data, calendar_date(2025, 9, 1));
        website.put("update2.dat", change_record());
        for (const auto& name : inventory_names)
            website.put(name, with_new_titles(temp.read("data/" + name)));
        // Taken before any update runs, this is the old set that later results are compared with.
        old_inventories = inventories_in(data);
    }

    /// A fresh copy of the data directory, as it was before any update.
    fs::path fresh_copy(const std::string& name) const {
        const fs::path copy = temp / name;
        // The copy comes straight from the fixture, not from data, so it needs its own last-update
        // date to match what SetUp wrote for data.
        copy_cli_fixture("data", copy);
        kestrix::detail::write_last_update_date(copy, calendar_date(2025, 9, 1));
        return copy;
    }

    std::vector<std::string> update_args() const {
        // Starts with the program path, so strace arguments can be put in front of it and it still
        // reads as one command line.
        return {cli_program(), "update", "--website", "--website-url", website.base_url()};
    }

    website_server website;
    std::map<std::string, std::string> old_inventories;
};

// The inventory files after a run and the load that follows it: the old
// set, the new set, or (a fault) a mix.
enum class set_state { old_set, new_set, mixed };

TEST_F(CliReliabilityTest, AKillAtAnyRenameOrFlushLeavesOneWholeSetForTheNextLoad) {
    if (!strace_usable())
        GTEST_SKIP() << "strace cannot trace here";
    const fs::path reference = fresh_copy("reference");
    // A run without faults shows what the new set looks like. The ASSERT_NE that follows guards
    // the classification below, which could not tell the two sets apart if they were equal.
    ASSERT_EQ(run_program(update_args(), reference).status, 0);
    const auto new_inventories = inventories_in(reference);
    ASSERT_NE(new_inventories, old_inventories);

    for (const std::string syscall : {"rename", "fsync"}) {
        std::set<set_state> seen;
        bool finished = false;
        // Kills the n-th call of the syscall, for n = 1, 2, and so on. Once n is past the update's
        // last such call, nothing is injected and the run exits with 0, which ends the loop; 60
        // caps the attempts.
        for (int n = 1; n <= 60 && !finished; ++n) {
            SCOPED_TRACE("killed at " + syscall + " number " + std::to_string(n));
            const fs::path copy = fresh_copy(syscall + std::to_string(n));
            // With inject=...:signal=KILL:when=n, strace sends SIGKILL when the traced program
            // (and, with -f, its children) makes the n-th call of that syscall.
            std::vector<std::string> args{"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                                          "inject=" + syscall + ":signal=KILL:when=" + std::to_string(n)};
            const auto update = update_args();
            args.insert(args.end(), update.begin(), update.end());
            const auto run = run_program(args, copy);
            finished = run.status == 0;
            // A run may only finish or die by SIGKILL; any other exit means the update failed for
            // another reason.
            ASSERT_TRUE(finished || run.signal == SIGKILL) << run.err;

            // The next run loads the data: whatever it finds, it must load
            // one whole set, and leave it so on disk.
            const auto next = run_cli({"courses"}, copy);
            EXPECT_EQ(next.status, 0) << next.err;
            const auto now = inventories_in(copy);
            const auto state = now == old_inventories   ? set_state::old_set
                               : now == new_inventories ? set_state::new_set
                                                        : set_state::mixed;
            EXPECT_NE(state, set_state::mixed);
            // The new set's titles carry "New_", and the listing is expected to show them as "New
            // ". The output must hold them exactly when the files on disk are the new set.
            EXPECT_EQ(next.out.find("New ") != std::string::npos, state == set_state::new_set) << next.out;
            // After the load, no journal file may be left in the directory.
            EXPECT_FALSE(fs::exists(copy / kestrix::detail::data_journal_file_name));
            seen.insert(state);
        }
        EXPECT_TRUE(finished) << syscall << ": the update never got to its end";
        // Across all the kill points, both outcomes must appear: some kills leave the old set and
        // others the new set. Any mixed result has already failed above.
        EXPECT_EQ(seen, (std::set<set_state>{set_state::old_set, set_state::new_set})) << syscall;
    }
}

TEST_F(CliReliabilityTest, AFailedFlushOfTheDirectoryAfterTheRenamesIsAWarningAndTheJobFinishes) {
    if (!strace_usable())
        GTEST_SKIP() << "strace cannot trace here";
    // Which flush of the data directory follows the renames of the
    // inventories: counted on a run that is only watched (-y names the
    // file behind each descriptor).
    const fs::path watched = fresh_copy("watched");
    const fs::path log = temp / "strace.log";
    // Traces only fsync and rename. -y prints the path behind each descriptor, so the directory's
    // own flushes can be told from flushes of the files inside it.
    std::vector<std::string> args{"/usr/bin/strace", "-f", "-qq", "-y", "-o", log.string(), "-e", "trace=fsync,rename"};
    const auto update = update_args();
    args.insert(args.end(), update.begin(), update.end());
    ASSERT_EQ(run_program(args, watched).status, 0);
    int flushes = 0, after_renames = 0;
    // Counts fsync calls whose descriptor is the watched directory itself, that is, its path in
    // angle brackets just before the closing parenthesis. When the line renaming
    // courses_artsci_summer.txt.new onto courses_artsci_summer.txt appears, the next directory
    // flush gets the number flushes + 1. For example, with two flushes before that rename,
    // after_renames is 3.
    for (const auto& line : lines_of(temp.read("strace.log"))) {
        if (line.find("fsync(") != std::string::npos && line.find("<" + watched.string() + ">)") != std::string::npos)
            ++flushes;
        if (line.find("courses_artsci_summer.txt.new\", \"" + (watched / "courses_artsci_summer.txt").string()) !=
            std::string::npos)
            after_renames = flushes + 1;
    }
    ASSERT_GT(after_renames, 0) << temp.read("strace.log");

    // -P limits tracing to calls on the data directory's path, so when= counts the same directory
    // flushes that were counted on the watched copy, and only that one flush fails, with EIO.
    args = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-P", data.string(), "-e",
            "inject=fsync:error=EIO:when=" + std::to_string(after_renames)};
    args.insert(args.end(), update.begin(), update.end());
    const auto result = run_program(args, data);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Warning: The files of " + data.string() +
                              " hold their new content, but the directory could not be flushed to disk\n"
                              "Reason: Input/output error\nSource: sync_directory\n"),
              std::string::npos)
        << result.err;
    // Despite the failed flush, the job completes: the date is recorded and the next load sees the
    // new titles.
    EXPECT_NE(result.out.find("Last update recorded: 2025-09-05"), std::string::npos) << result.out;
    EXPECT_EQ(kestrix::detail::read_last_update_date(data), calendar_date(2025, 9, 5));
    const auto courses = cli({"courses"});
    EXPECT_NE(courses.out.find("New "), std::string::npos) << courses.out;
}

TEST_F(CliReliabilityTest, AFailedFlushAfterASaveIsAWarningAndTheFileIsSaved) {
    if (!strace_usable())
        GTEST_SKIP() << "strace cannot trace here";
    // The plan is saved into a directory of its own, so -P can confine the failures to fsync calls
    // on that directory. With no when=, every fsync there fails.
    fs::create_directory(temp / "loads");
    const auto result = run_program({"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-P", (temp / "loads").string(),
                                     "-e", "inject=fsync:error=EIO", cli_program(), "plan", "--courses", "MAT137Y1",
                                     "-o", (temp / "loads" / "load.cld").string()},
                                    data);
    EXPECT_EQ(result.status, 0) << result.err;
    // The stderr text must be exactly this warning and nothing more, and the file must still hold
    // a complete save that starts with its CLD3 header.
    EXPECT_EQ(result.err, "Warning: " + (temp / "loads" / "load.cld").string() +
                              " holds its new content, but its directory could not be flushed to disk\n"
                              "Reason: Input/output error\nSource: sync_directory\n");
    EXPECT_TRUE(temp.read("loads/load.cld").starts_with("CLD3\n"));
}

// The website's server answers every file at once, except `held`, which it
// keeps back for a while or sends a byte at a time.
class scripted_website {
public:
    enum class manner { at_once, after_a_while, trickling };

    // held names at most one file. Every other file in files is answered in full at once, and
    // names that are not in files get a 404.
    scripted_website(std::map<std::string, std::string> files, std::string held, manner how)
        : files_(std::move(files)), held_(std::move(held)), how_(how) {}

    std::string base_url() const { return server_.url("/"); }

    /// Waits until `name` has been asked for.
    bool wait_for_request(const std::string& name, std::chrono::seconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& head : server_.requests())
                if (head.starts_with("GET /" + name + " "))
                    return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    void serve(server_connection& connection) {
        const auto& head = connection.request();
        // The file name is taken from the request line: skip the method and its space plus the
        // leading "/", and stop at the next space. "GET /update2.dat HTTP/1.1" gives
        // "update2.dat".
        const auto start = head.find(' ') + 2;
        const std::string name = head.substr(start, head.find(' ', start) - start);
        const auto found = files_.find(name);
        if (found == files_.end()) {
            connection.send(loopback_server::response("HTTP/1.1 404 Not Found", "no"));
            return;
        }
        // The held file is answered only after a 3-second pause. If pause returns false, nothing
        // is sent.
        if (name == held_ && how_ == manner::after_a_while && !connection.pause(3000ms))
            return;
        if (name == held_ && how_ == manner::trickling) {
            const std::string& body = found->second;
            // The headers announce the full Content-Length up front. The body then goes out one
            // byte per 100 ms, and the answer stops at the first failed send or pause.
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
            for (const char c : body)
                if (!connection.send(std::string(1, c)) || !connection.pause(100ms))
                    return;
            return;
        }
        connection.send(loopback_server::response("HTTP/1.1 200 OK", found->second));
    }

    std::map<std::string, std::string> files_;
    std::string held_;
    manner how_;
    // Members are initialized in declaration order and destroyed in reverse. Declared last,
    // server_ is built after the members that serve reads and destroyed before them.
    loopback_server server_{[this](server_connection& connection) { serve(connection); }};
};

TEST_F(CliReliabilityTest, ASecondUpdateWhileOneRunsFailsAndTheFirstFinishes) {
    std::map<std::string, std::string> files{{"update2.dat", change_record()}};
    for (const auto& name : inventory_names)
        files[name] = temp.read("data/" + name) + "ZZZ100H1F Slow_Site L0101 TBA F5\n";
    scripted_website slow(files, "courses_eng.txt", scripted_website::manner::after_a_while);

    cli_on_terminal first({"update", "--website", "--website-url", slow.base_url()}, data, 0);
    // The first update has reached the held file, which waits three seconds. The second update
    // therefore starts while the first is still running.
    ASSERT_TRUE(slow.wait_for_request("courses_eng.txt", 30s));
    const auto second = cli({"update", "--website", "--website-url", website.base_url()});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "Error: Unable to update the course data in " + data.string() +
                              "/: another update is running\n"
                              "Reason: Another program is replacing the files of this data directory; try again "
                              "when it has finished\n"
                              "Source: data_directory_update_lock\n");

    const auto result = first.wait();
    EXPECT_EQ(result.status, 0) << result.err;
    // The first update's set, whole.
    for (const auto& name : inventory_names)
        EXPECT_NE(temp.read("data/" + name).find("Slow_Site"), std::string::npos) << name;
}

TEST_F(CliReliabilityTest, CtrlCStopsADownloadThatTrickles) {
    std::map<std::string, std::string> files{{"update2.dat", change_record()}};
    for (const auto& name : inventory_names)
        files[name] = temp.read("data/" + name);
    // A byte every 100 ms: each arrives well within the time-out, and the
    // whole file would take minutes.
    scripted_website trickling(files, "courses_artsci.txt", scripted_website::manner::trickling);

    cli_on_terminal program({"update", "--website", "--website-url", trickling.base_url()}, data, 0);
    ASSERT_TRUE(trickling.wait_for_request("courses_artsci.txt", 30s));
    // The pause lets a few bytes arrive, so the interrupt lands in the middle of the download.
    std::this_thread::sleep_for(300ms);
    program.interrupt();
    const auto interrupted = std::chrono::steady_clock::now();
    const auto result = program.wait();
    const auto took = std::chrono::steady_clock::now() - interrupted;
    // 130 is the shell convention of 128 plus the number of SIGINT, which is 2.
    EXPECT_EQ(result.status, 130);
    EXPECT_NE(result.err.find("kestrix-cli: stopped (Ctrl-C)"), std::string::npos) << result.err;
    EXPECT_LT(took, 5s);
    // Stopping must leave both the inventories and the recorded date as they were before the run.
    EXPECT_EQ(inventories_in(data), old_inventories);
    EXPECT_EQ(kestrix::detail::read_last_update_date(data), calendar_date(2025, 9, 1));
}

TEST_F(CliReliabilityTest, AnUpdateClearsAwayOnlyTheProgramsOwnStaleTemporaryFiles) {
    const std::string dead = finished_process();
    // Names that must go: a "<name>.tmp-<pid>-<number>" file whose pid belongs to no running
    // process, and a ".new" file next to an inventory.
    const std::vector<std::string> stale{"x.cld.tmp-" + dead + "-0", "update.dat.tmp-" + dead + "-4",
                                         "courses_eng.txt.new"};
    // Names that must stay: plain ".tmp", ".old" and ".new" files that are not inventories, and a
    // ".tmp-<pid>-" name whose last part is not a number.
    const std::vector<std::string> kept{"notes.tmp", "courses_eng.txt.old", "plan.new", "y.tmp-" + dead + "-x"};
    for (const auto& name : stale)
        temp.write("data/" + name, "left behind");
    for (const auto& name : kept)
        temp.write("data/" + name, "the user's");

    const auto result = cli({"update", "--website", "--website-url", website.base_url()});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(data / name)) << name;
    for (const auto& name : kept)
        EXPECT_EQ(temp.read("data/" + name), "the user's") << name;
}

TEST_F(CliReliabilityTest, ExtraFileNamesAreEncodedInTheirAddresses) {
    const std::int32_t published = 1757073600;
    // update1.dat lists two extra files, and their names hold '?', '=', ' ' and '#', which have
    // special meanings in a URL.
    website.put("update1.dat", bytes()
                                   .u32(2)
                                   .entry("q?x=1", kestrix::detail::current_version,
                                          kestrix::detail::unbounded_version, 0, published)
                                   .entry("a b#c", kestrix::detail::current_version,
                                          kestrix::detail::unbounded_version, 0, published)
                                   .str());
    // The server holds the files only under their percent-encoded names, so the update finds them
    // only if it encodes the names when it builds the addresses.
    website.put("q%3Fx%3D1", "the file named q?x=1\n");
    website.put("a%20b%23c", "the file named a b#c\n");
    const auto result = cli({"update", "--website", "--website-url", website.base_url()});
    EXPECT_EQ(result.status, 0) << result.err;
    // On disk, the files keep their names as given in update1.dat, without encoding.
    EXPECT_EQ(temp.read("data/q?x=1"), "the file named q?x=1\n");
    EXPECT_EQ(temp.read("data/a b#c"), "the file named a b#c\n");
    const auto asked = website.requested();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "q%3Fx%3D1"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "a%20b%23c"), asked.end());
}

TEST_F(CliReliabilityTest, SavesWriteThroughLinksRefuseSpecialFilesAndKeepPermissions) {
    const std::vector<std::string> plan{"plan", "--courses", "MAT137Y1", "-o"};
    const auto save = [&](const fs::path& path) {
        auto args = plan;
        args.push_back(path.string());
        return cli(args);
    };
    // A pipe in the place of the file: refused, and still a pipe.
    ASSERT_EQ(mkfifo((temp / "pipe.cld").c_str(), 0600), 0);
    const auto to_pipe = save(temp / "pipe.cld");
    EXPECT_EQ(to_pipe.status, 1);
    EXPECT_EQ(to_pipe.out, "");
    EXPECT_EQ(to_pipe.err, "Error: Unable to save file '" + (temp / "pipe.cld").string() +
                               "'\nReason: It is a named pipe (FIFO), not a regular file: only regular files are "
                               "saved over\nSource: check_save_target\n");
    // A refused save must leave the pipe in place, neither removed nor replaced.
    EXPECT_TRUE(fs::is_fifo(temp / "pipe.cld"));

    // A link: the file it names gets the new content and keeps its mode.
    temp.write("real.cld", "old");
    fs::permissions(temp / "real.cld", fs::perms::owner_read | fs::perms::owner_write);
    // A relative link in the same directory. The save must go through it, so the link stays a link
    // and real.cld gets the content.
    fs::create_symlink("real.cld", temp / "link.cld");
    const auto through_link = save(temp / "link.cld");
    EXPECT_EQ(through_link.status, 0) << through_link.err;
    EXPECT_TRUE(fs::is_symlink(temp / "link.cld"));
    EXPECT_TRUE(temp.read("real.cld").starts_with("CLD3\n"));
    // The target keeps owner read and write only, the mode it had before the save.
    EXPECT_EQ(fs::status(temp / "real.cld").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CliReliabilityTest, AnUpdateKeepsThePermissionsOfTheInventories) {
    // Gives every inventory a mode different from the one the fixture copy gets. The files are
    // then replaced, and each must still have that mode.
    for (const auto& name : inventory_names)
        fs::permissions(data / name, fs::perms::owner_read | fs::perms::owner_write);
    const auto result = cli({"update", "--website", "--website-url", website.base_url()});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const auto& name : inventory_names) {
        EXPECT_NE(temp.read("data/" + name), old_inventories[name]) << name;
        EXPECT_EQ(fs::status(data / name).permissions(), fs::perms::owner_read | fs::perms::owner_write) << name;
    }
}

TEST_F(CliReliabilityTest, HostileBytesInADataFileAreQuotedNotPassedOn) {
    // The appended line holds an escape sequence, a NUL and five million 'A' bytes. Its
    // std::string constructor with a length keeps the NUL, which a C string would end at.
    temp.write("data/courses_eng.txt", temp.read("data/courses_eng.txt") + "ZZZ100H1F Bad L0101 TBA T9 \x1b[31mRED" +
                                           std::string("\0NUL", 4) + std::string(5'000'000, 'A') + "\n");
    const auto result = cli({"sessions"});
    EXPECT_EQ(result.status, 1);
    // The bad field is 12 bytes of ESC "[31mRED" and "\0NUL" plus the A's, 5000012 bytes in all.
    // The message shows the first 80 bytes with control bytes written as \xHH, that is 12 escaped
    // bytes and 68 A's, then "..." and the full length.
    EXPECT_EQ(result.err, "Error: Invalid timeslots: \\x1B[31mRED\\x00NUL" + std::string(68, 'A') +
                              "... (5000012 bytes)\nSource: add_timeslots\n");
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The sanitizers reserve terabytes of address space: no limit can be set.
class CliMemoryTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        copy_cli_fixture("heavy", heavy);
        // Sixteen half courses of six sections that never clash, and one
        // offered in both terms: two configurations of 6^16 timetables.
        temp.write("heavy/courses_artsci.txt", temp.read("heavy/courses_artsci.txt") +
                                                   "FLX100H1F Flexible L0101 TBA F9\n"
                                                   "FLX100H1S Flexible L0101 TBA F9\n");
    }
    // Seventeen courses: the sixteen LNG courses and FLX100H1, whose term is left open.
    const std::vector<std::string> plan{
        "plan", "--courses",
        "LNG100H1,LNG101H1,LNG102H1,LNG103H1,LNG104H1,LNG105H1,LNG106H1,LNG107H1,"
        "LNG200H1,LNG201H1,LNG202H1,LNG203H1,LNG204H1,LNG205H1,LNG206H1,LNG207H1,FLX100H1"};
    // Limits the address space to 1 GiB, set when the program is started.
    static constexpr unsigned long long memory_limit = 1ull << 30;
    fs::path heavy = temp / "heavy";
};

TEST_F(CliMemoryTest, AnAddressSpaceLimitIsRespectedAndSharedBetweenConfigurations) {
    cli_on_terminal program(plan, heavy, memory_limit);
    const auto result = program.wait();
    ASSERT_EQ(result.status, 0) << result.err;
    // Both configurations got timetables; neither is complete.
    const auto lines = lines_of(result.out);
    // One line for each of the two configurations, then one more line.
    ASSERT_EQ(lines.size(), 3u) << result.out;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(lines[i].ends_with(" timetables (incomplete)")) << lines[i];
        // Each configuration must hold some timetables, so the memory was shared between them
        // rather than used up by the first.
        EXPECT_EQ(lines[i].find(": 0 timetables"), std::string::npos) << lines[i];
    }
    EXPECT_NE(result.err.find("There was not enough memory for every timetable: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(" timetables were kept and the others were left out. To see them all, choose the term "
                              "of some of your half-courses, or select fewer courses."),
              std::string::npos)
        << result.err;
}

TEST_F(CliMemoryTest, ASortThatCannotGetItsMemoryIsRefusedInWords) {
    auto args = plan;
    args.insert(args.end(), {"--sort", "More days off", "-o", "never.cld"});
    cli_on_terminal program(args, heavy, memory_limit);
    const auto result = program.wait();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Error: There is not enough memory to sort these "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Source: sort_timetables"), std::string::npos) << result.err;
    // A refused sort must not leave the output file behind.
    EXPECT_FALSE(fs::exists(heavy / "never.cld"));
}
#endif

} // namespace
