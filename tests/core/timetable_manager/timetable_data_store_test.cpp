/*
 * Tests timetable_data_store, which reads a data directory into course_timetables and hands the
 * result out as snapshots. Construction loads the directory once, ReloadFromDisk replaces what
 * current() returns, and snapshots already taken keep the data they were given. Each test writes a
 * full data directory tagged with a generation and checks which tag a snapshot reports. A failed
 * load or reload must throw and leave the published data as it was, and publish refuses a null
 * pointer.
 */
#include "timetable_manager/timetable_data_store.hpp"

#include "timetable_manager/course_timetables.hpp"
#include "data_directory_files.hpp"

#include "support/expect_error.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using kestrix::detail::course_timetables;
using kestrix::detail::timetable_data_store;
using kestrix::detail::TimetableSnapshot;
using kestrix::test::temp_dir;
namespace vm = vorel::mediator; // glibc has an error_t of its own

namespace {

// The snapshot is dereferenced once more to reach the course data whose generation tag
// write_data_directory recorded.
void expect_generation(const TimetableSnapshot& snapshot, const std::string& tag) {
    EXPECT_EQ(kestrix::test::generation_tag(*snapshot), tag);
}

} // namespace

TEST(TimetableDataStore, ReadsTheDataDirectoryAsGiven) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    // The trailing slash is kept on purpose: data_directory() must return the string exactly as it
    // was passed, not a normalised path.
    const std::string directory = dir.path().string() + "/";
    timetable_data_store store(directory);
    EXPECT_EQ(store.data_directory(), directory);
    const auto snapshot = store.GetSnapshot();
    ASSERT_NE(snapshot, nullptr);
    ASSERT_NE(snapshot->data(), nullptr);
    expect_generation(*snapshot, "v1");
    // The snapshot and the store point at one course_timetables object, so GetSnapshot hands out
    // the current data itself.
    EXPECT_EQ(snapshot->data(), store.current());
}

TEST(TimetableDataStore, MissingInventoryFailsTheConstruction) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    std::filesystem::remove(dir / "courses_eng.txt");
    // The error message joins the directory string and the file name directly, so the slash here
    // is what separates them in the expected text.
    const std::string directory = dir.path().string() + "/";
    EXPECT_ERROR_T(timetable_data_store{directory}, vm::error_t,
                   "Failed to open file '" + directory + "courses_eng.txt'", "unknown", "ifstream");
}

TEST(TimetableDataStore, SnapshotTakenBeforeAReloadKeepsSeeingTheOldData) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    timetable_data_store store(dir.path().string());
    // Taken before the files change, so it must still report v1 after the reload.
    const auto before = store.GetSnapshot();

    kestrix::test::write_data_directory(dir, "v2");
    store.ReloadFromDisk();
    const auto after = store.GetSnapshot();

    expect_generation(*before, "v1");
    expect_generation(*after, "v2");
    // The reload built a new data object rather than changing the old one in place.
    EXPECT_NE(before->data(), after->data());
}

TEST(TimetableDataStore, OldDataIsFreedWhenItsLastHolderLetsGo) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    timetable_data_store store(dir.path().string());
    auto snapshot = store.GetSnapshot();
    // The weak_ptr watches the v1 data without keeping it alive, so expired() shows when its last
    // owner let go.
    const std::weak_ptr<const course_timetables> old = snapshot->data();

    store.ReloadFromDisk();
    // After the reload the store no longer holds v1; only the snapshot's reference keeps it alive.
    EXPECT_FALSE(old.expired()); // the snapshot still holds it
    snapshot.reset();
    EXPECT_TRUE(old.expired());
}

TEST(TimetableDataStore, FailedReloadLeavesThePreviousDataInPlace) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    timetable_data_store store(dir.path().string());
    // Each failing case below must leave current() returning this same pointer.
    const auto published = store.current();

    const auto expect_unchanged = [&] {
        EXPECT_EQ(store.current(), published);
        expect_generation(*store.GetSnapshot(), "v1");
    };

    {
        // Each block rewrites a complete v2 directory first and then breaks one thing, so only
        // that fault can make the reload fail.
        SCOPED_TRACE("two default study sessions");
        kestrix::test::write_data_directory(dir, "v2");
        // Both sessions are marked DEFAULT, and the loader requires exactly one.
        dir.write("sessions.txt", "A DEFAULT courses_artsci.txt\nB DEFAULT courses_eng.txt\n");
        EXPECT_ERROR_T(store.ReloadFromDisk(), vm::error_t, "Invalid study sessions file",
                       "There must be exactly one default study session", "load_study_sessions");
        expect_unchanged();
    }
    {
        SCOPED_TRACE("missing courses_eng.txt");
        kestrix::test::write_data_directory(dir, "v2");
        std::filesystem::remove(dir / "courses_eng.txt");
        EXPECT_ERROR_T(store.ReloadFromDisk(), vm::error_t,
                       "Failed to open file '" + (dir / "courses_eng.txt").string() + "'", "unknown", "ifstream");
        expect_unchanged();
    }
    {
        SCOPED_TRACE("malformed last inventory");
        kestrix::test::write_data_directory(dir, "v2");
        // Only the summer inventory is malformed; the parser error must still leave the published
        // v1 in place.
        dir.write("courses_artsci_summer.txt", "BIO120H1F Adaptation L5101 Roe,_C. TR6-25\n");
        EXPECT_THROW(store.ReloadFromDisk(), vm::parser_error_t);
        expect_unchanged();
    }
    {
        SCOPED_TRACE("repaired files");
        kestrix::test::write_data_directory(dir, "v2");
        // With intact files the same store reloads normally, so the failed reloads left it usable.
        store.ReloadFromDisk();
        expect_generation(*store.GetSnapshot(), "v2");
    }
}

TEST(TimetableDataStore, PublishRefusesNoData) {
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "v1");
    timetable_data_store store(dir.path().string());
    const auto published = store.current();
    // A null pointer throws invalid_argument and the previously published data stays current.
    EXPECT_THROW(store.publish(nullptr), std::invalid_argument);
    EXPECT_EQ(store.current(), published);
}
