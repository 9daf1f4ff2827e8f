#pragma once
// A small but complete data directory: the three inventory files, the
// alternate-week exceptions and the study sessions. `tag` goes into a course
// title of every inventory and into the session names, so that a test can
// tell which generation of files a course_timetables was read from.

#include "inventory/data_directory_lock.hpp"
#include "timetable_manager/course_timetables.hpp"

#include "support/temp_dir.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace kestrix::test {

inline const char* const manager_data_files[] = {"courses_artsci.txt", "courses_eng.txt",
                                                 "courses_artsci_summer.txt", "altwkexcept.txt",
                                                 "sessions.txt"};

inline void write_data_directory(const temp_dir& dir, const std::string& tag) {
    dir.write("courses_artsci.txt",
              "CHM247H1F Organic_Chemistry_" + tag + " L0101 Smith,_J. MWF10\n"
              "                                 T0101 TBA R3\n"
              "MAT137Y1Y Calculus L0101 Doe,_A. MWF9\n");
    dir.write("courses_eng.txt", "APS100H1F Orientation_" + tag + " L0101 Lee,_B. T9 R9\n");
    dir.write("courses_artsci_summer.txt", "BIO120H1F Adaptation_" + tag + " L5101 Roe,_C. TR6-8\n");
    dir.write("altwkexcept.txt", "CHM299H1Y\n");
    dir.write("sessions.txt", "Fall/Winter_" + tag + " DEFAULT courses_artsci.txt courses_eng.txt\n"
                              "Summer_" + tag + " courses_artsci_summer.txt\n");
}

/// Every file of a data directory with its content, except the lock file,
/// which stays once any reader or update has made it: what a test compares
/// to show that a failed update changed nothing.
inline std::map<std::string, std::string> data_files_of(const std::filesystem::path& directory) {
    auto files = temp_dir::contents_of(directory);
    files.erase(std::string(kestrix::detail::data_lock_file_name));
    return files;
}

/// The tag of the files data was read from, or "" when its inventories and
/// study sessions do not all come from the same files.
inline std::string generation_tag(const kestrix::detail::course_timetables& data) {
    const auto& sessions = data.study_sessions();
    if (sessions.size() != 2 || sessions[0].name().rfind("Fall/Winter ", 0) != 0)
        return "";
    const std::string tag = sessions[0].name().substr(sessions[0].name().find(' ') + 1);
    const auto first_title = [&](std::size_t inventory, const std::string& department) {
        return data.inventories()[inventory].activities().at(department).front().title();
    };
    const bool consistent = sessions[1].name() == "Summer " + tag &&
                            first_title(0, "CHM") == "Organic Chemistry " + tag &&
                            first_title(1, "APS") == "Orientation " + tag &&
                            first_title(2, "BIO") == "Adaptation " + tag &&
                            sessions[0].inventories().at(0) == &data.inventories()[0];
    return consistent ? tag : "";
}

} // namespace kestrix::test
