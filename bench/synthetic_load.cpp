#include "synthetic_load.hpp"

#include "activity/session.hpp"
#include "core/activity/section_list.hpp"

namespace kestrix::bench {

namespace {

using namespace kestrix::detail;

// 24-hour start (8:30 .. 20:00 in half hours: step 0 .. 23) as written in
// the files.
std::string written_time(unsigned step) {
    const unsigned hour = (17 + step) / 2;
    const bool half = (17 + step) % 2 == 1;
    return std::to_string(hour > 12 ? hour - 12 : hour) + (half ? ":30" : "");
}

} // namespace

std::unique_ptr<activity> synthetic_course(std::mt19937& random, unsigned number, const course_shape& shape) {
    static const char* const day_groups[] = {"MWF", "TR", "MW", "WF", "MF", "TF"};
    std::vector<meeting_section> sections;
    const auto add = [&](char letter, unsigned index, const std::string& text, bool first_week) {
        const auto code = std::string(1, letter) + std::to_string(101 + index + 100 * (index / 99));
        sections.push_back(test::make_section(code, {text}, {"Instructor, " + std::to_string(index)}, first_week));
    };
    for (unsigned i = 0; i < shape.lectures; ++i)
        add('L', i, {std::string(day_groups[random() % 6]) + written_time(1 + 2 * (random() % 11))}, true);
    for (unsigned i = 0; i < shape.tutorials; ++i)
        add('T', i, {std::string(1, "MTWRF"[random() % 5]) + written_time(random() % 24)}, true);
    for (unsigned i = 0; i < shape.practicals; ++i) {
        const unsigned start = 1 + 2 * (random() % 9); // 9:00 .. 17:00
        const auto text = std::string(1, "MTWRF"[random() % 5]) + written_time(start) + "-" +
                          written_time(start + 6) + (shape.alternate_practicals ? "(A)" : "");
        add('P', i, {text}, random() % 2 == 0);
    }
    const auto code = "SYN" + std::to_string(100 + number) + (shape.type == session_type::full_year ? "Y1" : "H1");
    test::section_list list;
    list.add_session(sections);
    return std::make_unique<activity>(nullptr, session_header{code, shape.type, "Synthetic", length_of(shape.type)},
                                      list, activity_kind::normal);
}

std::vector<const activity_configuration*> workload::list() const {
    std::vector<const activity_configuration*> out;
    for (const auto& c : configurations)
        out.push_back(&c);
    return out;
}

std::unique_ptr<workload> synthetic(const std::string& name, unsigned seed, const std::vector<course_shape>& shapes) {
    auto made = std::make_unique<workload>();
    made->name = name;
    std::mt19937 random(seed);
    activity_configuration configuration;
    for (unsigned i = 0; i < shapes.size(); ++i) {
        made->courses.push_back(synthetic_course(random, i, shapes[i]));
        configuration.add_session(&made->courses.back()->sessions()[0]);
    }
    configuration.lock();
    made->configurations.push_back(std::move(configuration));
    return made;
}

} // namespace kestrix::bench
