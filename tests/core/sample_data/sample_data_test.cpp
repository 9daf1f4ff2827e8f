// The bundled sample data directory (data/): every inventory loads without a
// warning, has the shape of a real faculty's data, and gives the same data and
// the same file when it is saved and read again; the whole directory loads the
// way the program loads it at start-up.

#include "../inventory/inventory_dump.hpp"
#include "activity/activity.hpp"
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"
#include "kestrix/timetable_snapshot.hpp"
#include "study_session/study_session.hpp"
#include "support/temp_dir.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "timetable_manager/timetable_data_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace kd = kestrix::detail;
namespace fs = std::filesystem;
using kestrix::test::temp_dir;

// Every test reads its files from the directory named by the KESTRIX_SAMPLE_DATA_DIR macro.
const fs::path sample_dir{KESTRIX_SAMPLE_DATA_DIR};

// The order matters: the store test compares the store's inventories with this list index by
// index, and it expects the summer file at index 2.
const std::vector<std::string> inventory_names{"courses_artsci.txt", "courses_eng.txt",
                                               "courses_artsci_summer.txt"};

// Only the Engineering file gets the engineering rules; any other name, including both Arts and
// Science files, gets the Arts and Science rules.
std::shared_ptr<const kd::faculty_logic> rules_for(const std::string& name) {
    if (name == "courses_eng.txt")
        return std::make_shared<kd::engineering_faculty_logic>();
    return std::make_shared<kd::artsci_faculty_logic>();
}

/// Loads the inventory from its file and returns what was written to
/// standard error meanwhile.
std::string load_capturing_stderr(kd::inventory& inv) {
    // Capture starts before loading, so any warning that load prints is returned instead of shown.
    testing::internal::CaptureStderr();
    try {
        inv.load();
    } catch (...) {
        // On an exception the capture is still ended, and its text is written back to standard
        // error so the warnings stay visible before the exception is rethrown.
        std::cerr << testing::internal::GetCapturedStderr();
        throw;
    }
    return testing::internal::GetCapturedStderr();
}

// A final newline gives no empty last element, and an empty text gives an empty vector.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Returns the whitespace-separated word at a zero-based index; for example, index 0 of "CHM247HF
// rest" is "CHM247HF", and an empty line gives "".
std::string section_word(const std::string& line, std::size_t index) {
    std::istringstream in(line);
    std::string word;
    for (std::size_t i = 0; i <= index && in >> word; ++i) {}
    return word;
}

/// A session code written without campus digit (CHM247HF): eight characters.
bool is_short_session_code(const std::string& word) {
    // Positions 4 and 5 are not checked. "CHM247HF" passes: C, H and M are capitals, then '2', 'H'
    // at index 6 and 'F' at index 7. "CHM247H1F" fails on its length of nine.
    return word.size() == 8 && std::all_of(word.begin(), word.begin() + 3, [](char c) {
               return c >= 'A' && c <= 'Z';
           }) && (word[3] == '1' || word[3] == '2') && (word[6] == 'H' || word[6] == 'Y') &&
           std::string("FSY").find(word[7]) != std::string::npos;
}

/// The file as the program prints it back: a code written without campus
/// digit gains it, and the lines under it one more space of indentation.
std::string with_campus_digits(const std::string& text) {
    std::string out;
    // The shift of a header line carries over to the indented lines after it, until the next line
    // that does not start with a space.
    std::size_t shift = 0;
    for (const auto& line : lines_of(text)) {
        if (!line.empty() && line[0] == ' ') {
            out += std::string(shift, ' ') + line;
        } else {
            // If a line has no space, find gives npos and the whole line is taken as the code; an
            // empty line gives an empty code and passes unchanged.
            const auto code = line.substr(0, line.find(' '));
            shift = is_short_session_code(code) ? 1 : 0;
            // "CHM247HF rest" becomes "CHM247H" + "1" + "F" + " rest", that is "CHM247H1F rest".
            out += shift ? code.substr(0, 7) + "1" + code.substr(7) + line.substr(code.size()) : line;
        }
        // Every line is ended with '\n', so a text without a final newline gains one.
        out += '\n';
    }
    return out;
}

/// Both inventories hold the same data tree; on a difference, names the first
/// differing line of their dumps.
void expect_same_data(const kd::inventory& a, const kd::inventory& b) {
    const auto x = lines_of(kd::test::dump(a));
    const auto y = lines_of(kd::test::dump(b));
    // The four-iterator mismatch stops at the shorter dump, so a dump that is only a prefix of the
    // other is still caught, and "end" is printed for the side that ran out.
    const auto diff = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
    EXPECT_TRUE(diff.first == x.end() && diff.second == y.end())
        << "first difference: [" << (diff.first == x.end() ? "end" : *diff.first) << "] vs ["
        << (diff.second == y.end() ? "end" : *diff.second) << "]";
}

/// Calls f(session) for every session of the inventory.
template <class F>
void for_each_session(const kd::inventory& inv, F f) {
    // Activities are grouped by prefix; the walk follows the map's order of prefixes.
    for (const auto& [prefix, activities] : inv.activities())
        for (const auto& a : activities)
            for (const auto& session : a.sessions())
                f(session);
}

/// Calls f(session, section) for every section of the inventory.
template <class F>
void for_each_section(const kd::inventory& inv, F f) {
    for_each_session(inv, [&](const kd::session& session) {
        for (const auto& m : session.meetings())
            for (const auto& section : m.sections())
                f(session, section);
    });
}

// ---------------------------------------------------------------------------
// The shape of an inventory, counted over the loaded data.

struct shape {
    // This is the number of prefix keys in activities(), not of distinct activity codes.
    std::size_t departments = 0;
    std::size_t activities = 0;
    // Number of sessions of each session type; the map holds only types that occur.
    std::map<kd::session_type, std::size_t> sessions;
    // Activities with at least one fall and at least one spring session, each counted once.
    std::size_t in_both_terms = 0;
    std::size_t split = 0;
    std::size_t seminar = 0;
    // This field and the next two count meetings, not sections.
    std::size_t lectures_with_several_sections = 0;
    std::size_t tutorials_with_dozens_of_sections = 0;
    std::size_t meetings_over_64_sections = 0;
    // The sections of all practical meetings added together.
    std::size_t practical_sections = 0;
    std::size_t evening_sections = 0;
    // The section fields below count each section once, however many of its timeslots match.
    std::size_t alternate_sections = 0;
    std::size_t merged_sections = 0;
    std::size_t several_instructors = 0;
    std::size_t without_instructor = 0;
};

shape shape_of(const kd::inventory& inv) {
    shape s;
    s.departments = inv.activities().size();
    for (const auto& [prefix, activities] : inv.activities()) {
        for (const auto& a : activities) {
            ++s.activities;
            // The comparison gives a bool, which adds 0 or 1.
            s.split += a.kind() == kd::activity_kind::split;
            s.seminar += a.kind() == kd::activity_kind::seminar;
            // The types are collected per activity, so an activity with several fall sessions
            // still adds only one to in_both_terms.
            std::set<kd::session_type> types;
            for (const auto& session : a.sessions()) {
                types.insert(session.type());
                ++s.sessions[session.type()];
                for (const auto& m : session.meetings()) {
                    const auto count = m.sections().size();
                    s.lectures_with_several_sections += m.type() == kd::meeting_type::lecture && count >= 2;
                    s.tutorials_with_dozens_of_sections += m.type() == kd::meeting_type::tutorial && count >= 24;
                    s.meetings_over_64_sections += count > 64;
                    if (m.type() == kd::meeting_type::practical)
                        s.practical_sections += count;
                    for (const auto& section : m.sections()) {
                        // A '/' in a section's codes marks a merged section.
                        s.merged_sections += section.codes().find('/') != std::string::npos;
                        s.without_instructor += section.instructors().empty();
                        s.several_instructors += section.instructors().size() >= 2;
                        const auto& slots = section.timeslots();
                        s.alternate_sections += std::any_of(slots.begin(), slots.end(),
                                                            [](const kd::timeslot& t) { return t.alternate(); });
                        // Evening: starting at 5 pm or later and going on to 8 pm or later.
                        s.evening_sections += std::any_of(slots.begin(), slots.end(), [](const kd::timeslot& t) {
                            // Only hours are compared, so 17:00-20:00 and 17:30-20:30 count, while
                            // 16:30-21:00 (start hour 16) and 18:00-19:30 (end hour 19) do not.
                            return t.start().hour >= 17 && t.end().hour >= 20;
                        });
                    }
                }
            }
            // A full-year session alone does not count.
            s.in_both_terms += types.count(kd::session_type::fall) && types.count(kd::session_type::spring);
        }
    }
    return s;
}

/// Whether one section of every meeting can be chosen without two of them
/// meeting at the same time.
bool can_be_timetabled(const std::vector<kd::meeting>& meetings, std::size_t index,
                       std::vector<const kd::meeting_section*>& chosen) {
    // Depth-first search with backtracking: each level picks a section of meetings[index] that
    // conflicts with none chosen so far. An empty meeting list gives true, and a meeting with no
    // sections gives false. The caller passes index 0 and an empty vector; on failure the vector
    // is back to its state at the call.
    if (index == meetings.size())
        return true;
    for (const auto& candidate : meetings[index].sections()) {
        const bool clear = std::none_of(chosen.begin(), chosen.end(), [&](const kd::meeting_section* other) {
            return kd::conflicts(candidate, *other);
        });
        if (!clear)
            continue;
        chosen.push_back(&candidate);
        if (can_be_timetabled(meetings, index + 1, chosen))
            return true;
        // The section is removed after a dead end, so the next candidate is tested only against
        // the sections of earlier meetings.
        chosen.pop_back();
    }
    return false;
}

class SampleData : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // All inventories are loaded once for the whole suite. A deque keeps references to loaded
        // elements valid while later ones are emplaced, and the tests compare these addresses.
        inventories_ = std::make_unique<std::deque<kd::inventory>>();
        for (const auto& name : inventory_names) {
            auto& inv = inventories_->emplace_back(name, sample_dir, rules_for(name));
            // The warnings are stored by file name for EveryInventoryLoadsWithoutWarnings.
            warnings_[name] = load_capturing_stderr(inv);
        }
    }
    static void TearDownTestSuite() { inventories_.reset(); }

    static const std::deque<kd::inventory>& inventories() { return *inventories_; }
    // Linear search by name; an unknown name throws out_of_range, so a mistyped name fails the
    // test.
    static const kd::inventory& inv(const std::string& name) {
        for (const auto& inv : *inventories_)
            if (inv.name() == name)
                return inv;
        throw std::out_of_range(name);
    }
    static std::string read(const fs::path& file) { return temp_dir::read_file(file); }

    // Held through a pointer so that it is built in SetUpTestSuite and released in
    // TearDownTestSuite.
    static inline std::unique_ptr<std::deque<kd::inventory>> inventories_;
    static inline std::map<std::string, std::string> warnings_;
};

TEST_F(SampleData, EveryInventoryLoadsWithoutWarnings) {
    for (const auto& name : inventory_names) {
        EXPECT_EQ(warnings_.at(name), "") << name;
        EXPECT_FALSE(inv(name).activities().empty()) << name;
    }
}

TEST_F(SampleData, ArtsciFallWinterHasTheShapeOfARealFaculty) {
    auto s = shape_of(inv("courses_artsci.txt"));
    EXPECT_GE(s.activities, 2000u);
    EXPECT_GE(s.departments, 50u);
    EXPECT_GT(s.sessions[kd::session_type::fall], 500u);
    EXPECT_GT(s.sessions[kd::session_type::spring], 500u);
    EXPECT_GT(s.sessions[kd::session_type::full_year], 100u);
    EXPECT_GT(s.in_both_terms, 50u);
    EXPECT_GT(s.lectures_with_several_sections, 100u);
    EXPECT_GE(s.tutorials_with_dozens_of_sections, 5u);
    EXPECT_GE(s.meetings_over_64_sections, 1u);
    EXPECT_GT(s.practical_sections, 100u);
    EXPECT_GT(s.evening_sections, 50u);
    EXPECT_GT(s.alternate_sections, 50u);
    EXPECT_GT(s.merged_sections, 50u);
    EXPECT_GE(s.split, 4u);
    EXPECT_GE(s.seminar, 4u);
    EXPECT_GT(s.several_instructors, 20u);
    EXPECT_GT(s.without_instructor, 100u);
}

TEST_F(SampleData, EngineeringAndSummerHaveHundredsOfCourses) {
    const auto eng = shape_of(inv("courses_eng.txt"));
    EXPECT_GE(eng.activities, 300u);
    EXPECT_GT(eng.alternate_sections, 50u);
    EXPECT_GT(eng.in_both_terms, 10u);
    auto summer = shape_of(inv("courses_artsci_summer.txt"));
    EXPECT_GE(summer.activities, 300u);
    EXPECT_GT(summer.evening_sections, 20u);
    EXPECT_GT(summer.sessions[kd::session_type::full_year], 10u);
}

TEST_F(SampleData, EngineeringSectionsShowTheFacultysNames) {
    const auto& eng = inv("courses_eng.txt");
    std::size_t week_two = 0;
    for_each_section(eng, [&](const kd::session& session, const kd::meeting_section& section) {
        const auto& code = section.codes();
        // An ASSERT inside the lambda returns only from that call, so the walk goes on with the
        // next section.
        ASSERT_EQ(code.size(), 5u) << session.session_code();
        // For example, "L0101" should show as "LEC01"; any first letter other than L or T is
        // expected to show as PRA.
        EXPECT_EQ(section.display_codes(),
                  std::string(code[0] == 'L' ? "LEC" : code[0] == 'T' ? "TUT" : "PRA") + code.substr(1, 2));
        // The last digit is the week of an alternate-week section.
        if (code[4] == '2') {
            ++week_two;
            // Only the first timeslot of each section is checked.
            ASSERT_TRUE(section.timeslots().front().alternate()) << code;
            EXPECT_FALSE(section.timeslots().front().first_week()) << code;
        }
    });
    EXPECT_GT(week_two, 20u);
}

TEST_F(SampleData, ListedSessionsHaveTheirAlternateWeeksSwapped) {
    // Each line of the file is taken as one session code.
    const auto listed = lines_of(read(sample_dir / "altwkexcept.txt"));
    ASSERT_GE(listed.size(), 5u);
    std::size_t swapped = 0;
    std::size_t unlisted_checked = 0;
    for (const auto& name : {"courses_artsci.txt", "courses_artsci_summer.txt"}) {
        for_each_section(inv(name), [&](const kd::session& session, const kd::meeting_section& section) {
            const auto& slot = section.timeslots().front();
            // Only alternate-week sections whose code ends in '1' are checked.
            if (!slot.alternate() || section.codes().back() != '1')
                return;
            // A code ending in 1 meets in week 1, unless its session is listed.
            const bool is_listed = std::find(listed.begin(), listed.end(), session.session_code()) != listed.end();
            EXPECT_EQ(slot.first_week(), !is_listed) << session.session_code();
            (is_listed ? swapped : unlisted_checked) += 1;
        });
    }
    EXPECT_GT(swapped, 5u);
    EXPECT_GT(unlisted_checked, 5u);
    // Every listed code names a session with alternate-week sections in one
    // of the inventories (the file serves all of them, so the same code in
    // the other Arts and Science inventory may have none).
    for (const auto& code : listed) {
        bool found = false;
        for (const auto& name : inventory_names)
            for_each_session(inv(name), [&](const kd::session& session) {
                // Once found is true it stays true.
                found = found || (session.session_code() == code && session.has_alternate_weeks());
            });
        EXPECT_TRUE(found) << code;
    }
}

TEST_F(SampleData, CodesWrittenWithoutCampusDigitGainIt) {
    const auto text = read(sample_dir / "courses_artsci.txt");
    std::size_t short_codes = 0;
    for (const auto& line : lines_of(text)) {
        const auto word = section_word(line, 0);
        // Only lines that are not indented and whose first word is a short code are checked.
        if (line.empty() || line[0] == ' ' || !is_short_session_code(word))
            continue;
        ++short_codes;
        // "CHM247HF" gives the activity code "CHM247H1" and the department key "CHM"; at() throws
        // if that key is missing.
        const auto code = word.substr(0, 7) + "1";
        const auto& department = inv("courses_artsci.txt").activities().at(code.substr(0, 3));
        EXPECT_TRUE(std::any_of(department.begin(), department.end(),
                                [&](const kd::activity& a) { return a.code() == code; }))
            << word;
    }
    EXPECT_GT(short_codes, 10u);
}

TEST_F(SampleData, EveryActivityHasADistinctKeyThatFindsIt) {
    // Keys of irregular seminar courses come with a warning: there is none.
    testing::internal::CaptureStderr();
    for (const auto& name : inventory_names) {
        std::set<std::string> keys;
        for (const auto& [prefix, activities] : inv(name).activities())
            for (const auto& a : activities) {
                const auto key = a.get_activity_key();
                // insert returns false as its second value when the key is already in the set.
                EXPECT_TRUE(keys.insert(key).second) << name << ": " << key;
                // The addresses are compared, so find_activity must return this very object, not
                // an equal one.
                EXPECT_EQ(&inv(name).find_activity(key), &a) << key;
            }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SampleData, SplitAndSeminarCoursesKeepTheirShape) {
    const auto& artsci = inv("courses_artsci.txt");
    for (const auto& [prefix, activities] : artsci.activities())
        for (const auto& a : activities) {
            if (a.kind() == kd::activity_kind::split) {
                EXPECT_EQ(a.sessions().size(), 1u) << a.code();
                // For a session code "CHM247H1F", substr(8) is "F", so the expected key is
                // "CHM247H1_F".
                EXPECT_EQ(a.get_activity_key(), a.code() + "_" + a.sessions()[0].session_code().substr(8));
            }
            if (a.kind() == kd::activity_kind::seminar) {
                // The ASSERTs stop the test before [0] is used on an empty vector.
                ASSERT_EQ(a.sessions().size(), 1u) << a.code();
                ASSERT_EQ(a.sessions()[0].meetings().size(), 1u) << a.code();
                EXPECT_EQ(a.sessions()[0].meetings()[0].sections().size(), 1u) << a.code();
            }
        }
}

TEST_F(SampleData, EverySessionCanBeTimetabledOnItsOwn) {
    for (const auto& name : inventory_names)
        for_each_session(inv(name), [](const kd::session& session) {
            std::vector<const kd::meeting_section*> chosen;
            // Each session starts with its own empty vector, so sessions are checked
            // independently.
            EXPECT_TRUE(can_be_timetabled(session.meetings(), 0, chosen)) << session.session_code();
        });
}

TEST_F(SampleData, SavingAndReadingAgainGivesTheSameDataAndFile) {
    temp_dir dir;
    // The file is copied because the reloaded inventory is given dir, not the sample directory, as
    // its directory.
    fs::copy_file(sample_dir / "altwkexcept.txt", dir / "altwkexcept.txt");
    for (const auto& name : inventory_names) {
        SCOPED_TRACE(name);
        inv(name).save(dir / name);
        const auto saved = dir.read(name);
        // The printer's layout: apart from the campus digit the program adds
        // to short codes, the file comes back byte for byte.
        EXPECT_TRUE(saved == with_campus_digits(read(sample_dir / name)));

        kd::inventory again(name, dir.path(), rules_for(name));
        EXPECT_EQ(load_capturing_stderr(again), "");
        // Checks that the data read back matches the data that was saved.
        expect_same_data(inv(name), again);

        again.save(dir / "second.txt");
        // Saving the reloaded inventory must give the same bytes as the first save.
        EXPECT_TRUE(dir.read("second.txt") == saved);
    }
}

TEST_F(SampleData, EngineeringFileIsExactlyWhatTheProgramPrints) {
    temp_dir dir;
    inv("courses_eng.txt").save(dir / "courses_eng.txt");
    // Compared with the raw file rather than with_campus_digits, so this file must already be in
    // the printer's form.
    EXPECT_TRUE(dir.read("courses_eng.txt") == read(sample_dir / "courses_eng.txt"));
}

TEST_F(SampleData, StudySessionsCoverTheThreeInventories) {
    // The loaded inventories are passed in, so the sessions point at the fixture's objects, which
    // the address comparisons below rely on.
    const auto sessions = kd::load_study_sessions(sample_dir / "sessions.txt", inventories());
    const std::vector<kd::study_session_listing> expected{
        {"Fall/Winter 2025-26", "Faculty of Arts and Science, Faculty of Applied Science and Engineering", true},
        {"Summer 2026", "Faculty of Arts and Science", false},
    };
    EXPECT_EQ(kd::list_study_sessions(sessions), expected);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].inventories(),
              (std::vector<const kd::inventory*>{&inv("courses_artsci.txt"), &inv("courses_eng.txt")}));
    EXPECT_EQ(sessions[1].inventories(), std::vector<const kd::inventory*>{&inv("courses_artsci_summer.txt")});
    // Course loads name their inventories; each belongs to one study session.
    EXPECT_EQ(&kd::deduce_study_session({"courses_eng.txt", "courses_artsci.txt"}, sessions), &sessions[0]);
    EXPECT_EQ(&kd::deduce_study_session({"courses_artsci_summer.txt"}, sessions), &sessions[1]);
    // An Engineering course is found through the default session.
    const auto& eng_activity = inv("courses_eng.txt").activities().begin()->second.front();
    EXPECT_EQ(&sessions[0].find_activity(eng_activity.get_activity_key()), &eng_activity);
}

TEST(SampleDataDirectory, LoadsWholeThroughTheManagersStore) {
    // What the program does at start-up in the sample data directory.
    testing::internal::CaptureStderr();
    std::unique_ptr<kd::timetable_data_store> store;
    // Built inside try so that, if construction throws, the captured warnings are printed before
    // the exception is rethrown.
    try {
        // The directory path is passed as a string ending in '/'.
        store = std::make_unique<kd::timetable_data_store>(sample_dir.string() + "/");
    } catch (...) {
        std::cerr << testing::internal::GetCapturedStderr();
        throw;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const auto snapshot = store->GetSnapshot();
    const auto& data = **snapshot;
    ASSERT_EQ(data.inventories().size(), inventory_names.size());
    // Each inventory the store loaded must hold the same data as the same file loaded on its own.
    for (std::size_t i = 0; i < inventory_names.size(); ++i) {
        const auto& loaded = data.inventories()[i];
        ASSERT_EQ(loaded.name(), inventory_names[i]);
        kd::inventory alone(inventory_names[i], sample_dir, rules_for(inventory_names[i]));
        // The returned warnings are not checked here; EveryInventoryLoadsWithoutWarnings covers
        // them.
        load_capturing_stderr(alone);
        expect_same_data(loaded, alone);
    }
    ASSERT_EQ(data.study_sessions().size(), 2u);
    // The first study session must be the default one.
    EXPECT_TRUE(data.study_sessions()[0].is_default());
    EXPECT_EQ(data.study_sessions()[0].name(), "Fall/Winter 2025-26");
    // The pointer must lead into the store's own inventories, not the fixture's.
    EXPECT_EQ(data.study_sessions()[1].inventories(), std::vector<const kd::inventory*>{&data.inventories()[2]});
}

} // namespace
