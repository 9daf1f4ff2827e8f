// Fuzz entry point: any bytes as a course load file, read against the small
// data set of tests/fixtures/course_load/data. Reading either fails with an
// error_t or gives a course load in courses_selected whose configurations
// each hold one session of every selected course, no course twice. Such a
// course load is then generated (at most a few timetables per
// configuration), saved and read back: the saved file must give the same
// courses and configurations.
#include "course_load/course_load.hpp"
#include "generation/activity_configuration.hpp"
#include "timetable_manager/course_timetables.hpp"
#include "vorel/core/error.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kestrix::detail;

namespace {

const std::shared_ptr<const course_timetables>& data() {
    static const auto loaded = std::make_shared<const course_timetables>(
        course_timetables::from_disk, std::filesystem::path(KESTRIX_TEST_FIXTURES_DIR) / "course_load" / "data");
    return loaded;
}

// A directory of this process for the saved files, removed at exit.
struct save_directory {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kestrix-cld-fuzz-" + std::to_string(getpid()));
    save_directory() { std::filesystem::create_directories(path); }
    ~save_directory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::filesystem::path save_path() {
    static const save_directory directory;
    return directory.path / "saved.cld";
}

struct dropping_handler : course_load_error_handler {
    bool CourseNotFound(const std::string&) override { return false; }
    bool OfferingNotFound(const offering_record&) override { return false; }
};

std::vector<std::string> sorted_sessions(const configuration_description& description) {
    std::vector<std::string> texts;
    for (const auto& spec : description.sessions)
        texts.push_back(to_string(spec));
    std::sort(texts.begin(), texts.end());
    return texts;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    dropping_handler handler;
    std::unique_ptr<course_load> load;
    try {
        load = std::make_unique<course_load>(data(), in, "fuzz.cld", nullptr, handler);
    } catch (const vorel::mediator::error_t&) {
        return 0;
    }
    check(load->state() == course_load_state::courses_selected && load->saved() && load->file_name() == "fuzz.cld");
    const auto courses = load->selected_courses();
    std::set<std::string> keys;
    for (const auto& c : courses)
        keys.insert(c.key);
    check(keys.size() == courses.size());
    const unsigned count = load->configuration_count();
    std::vector<std::vector<std::string>> configurations;
    for (unsigned i = 0; i < count; ++i) {
        const auto description = load->describe_configuration(i);
        check(description.sessions.size() == courses.size());
        configurations.push_back(sorted_sessions(description));
    }
    if (count == 0)
        return 0;

    std::vector<unsigned> all(count);
    for (unsigned i = 0; i < count; ++i)
        all[i] = i;
    load->select_configurations(all);
    load->generate_timetables({[](int) {}, 1000}, nullptr, std::vector<unsigned>(count, 3));
    for (unsigned i = 0; i < count; ++i)
        if (load->timetable_count(i) > 0)
            load->timetable(i, load->timetable_count(i) - 1);
    load->save(save_path());

    course_load reopened(data(), save_path(), nullptr, handler);
    check(reopened.configuration_count() == count);
    std::set<std::string> reopened_keys;
    for (const auto& c : reopened.selected_courses())
        reopened_keys.insert(c.key);
    check(reopened_keys == keys);
    for (unsigned i = 0; i < count; ++i)
        check(sorted_sessions(reopened.describe_configuration(i)) == configurations[i]);
    return 0;
}
