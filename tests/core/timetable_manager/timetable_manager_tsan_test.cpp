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
    const std::string session = data.study_sessions().at(0).name(); // "Fall/Winter g<n>"
    const std::string tag = session.substr(session.find(' ') + 1);
    const bool consistent =
        data.inventories()[0].activities().at("CHM").front().title() == "Organic Chemistry " + tag &&
        data.inventories()[1].activities().at("APS").front().title() == "Orientation " + tag &&
        data.inventories()[2].activities().at("BIO").front().title() == "Adaptation " + tag &&
        data.study_sessions().at(1).name() == "Summer " + tag &&
        data.study_sessions().at(0).inventories().at(0) == &data.inventories()[0];
    return consistent ? std::stoi(tag.substr(1)) : -1;
}

} // namespace

TEST(TimetableDataStoreThreads, SnapshotsWhileAnotherThreadReloads) {
    constexpr int reloads = 40;
    temp_dir dir;
    kestrix::test::write_data_directory(dir, "g0");
    timetable_data_store store(dir.path().string());

    std::atomic<bool> done{false};
    int snapshots = 0;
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

    for (int generation = 1; generation <= reloads; ++generation) {
        kestrix::test::write_data_directory(dir, "g" + std::to_string(generation));
        store.ReloadFromDisk();
    }
    done.store(true);
    reader.join();

    EXPECT_GT(snapshots, 0);
    EXPECT_EQ(inconsistent, 0);
    EXPECT_EQ(went_back, 0);
    EXPECT_EQ(generation_of(*store.current()), reloads);
}
