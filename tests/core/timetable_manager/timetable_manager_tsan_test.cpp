// Snapshots taken on one thread while another reloads the data: built and run
// under ThreadSanitizer as well (label tsan).

#include "timetable_manager/timetable_data_store.hpp"

#include "timetable_manager/course_timetables.hpp"
#include "data_directory_files.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using kestrix::detail::course_timetables;
using kestrix::detail::timetable_data_store;
using kestrix::test::temp_dir;

namespace {

// The generation number of one snapshot's data, or -1 when its parts come
// from different generations.
int generation_of(const course_timetables& data) {
    const std::string tag = kestrix::test::generation_tag(data); // "g<n>"
    return tag.empty() ? -1 : std::stoi(tag.substr(1));
}

} // namespace

TEST(TimetableDataStoreThreads, SnapshotsWhileAnotherThreadReloads) {
    constexpr int reloads = 40;
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "g0");
    timetable_data_store store(dir.path().string());

    std::atomic<bool> done{false};
    std::atomic<int> snapshots{0};
    int inconsistent = 0;
    int went_back = 0;
    int last_seen = 0;
    std::thread reader([&] {
        while (!done.load()) {
            const auto snapshot = store.GetSnapshot();
            const int generation = generation_of(**snapshot);
            if (generation < 0)
                ++inconsistent;
            else if (generation < last_seen)
                ++went_back;
            else
                last_seen = generation;
            ++snapshots;
        }
    });

    while (snapshots.load() == 0) // reload only once the reader is running
        std::this_thread::yield();
    for (int generation = 1; generation <= reloads; ++generation) {
        kestrix::test::write_data_directory(dir, "g" + std::to_string(generation));
        store.ReloadFromDisk();
    }
    done.store(true);
    reader.join();

    EXPECT_GT(snapshots.load(), 0);
    EXPECT_EQ(inconsistent, 0);
    EXPECT_EQ(went_back, 0);
    EXPECT_EQ(generation_of(*store.current()), reloads);
}
