/*
 * Test helpers for the Direct Update tests. generate_faculty_site runs a Python site generator
 * through the shell, turning inventory files into faculty pages. file_server answers GET requests
 * on a loopback server with files found under its root. describe and without_titles turn an
 * inventory object and an inventory file into plain text that tests can compare. The request
 * handler reads only root_, which member order initializes before server_.
 */
#include "faculty_site.hpp"

#include "activity/codes.hpp"
#include "inventory/inventory.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kestrix::test {

namespace fs = std::filesystem;

namespace {

// Single quotes keep a path with spaces as one shell argument.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string file_text(const fs::path& file) {
    // Binary mode keeps the bytes as stored, so a \r\n in a file is served unchanged.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The file under root that an HTTP request head asks for, if it is one.
std::optional<fs::path> requested_file(const fs::path& root, const std::string& request) {
    // Only the first two words of the head are read: method and target, e.g. "GET /eng/fall.html".
    std::istringstream line(request);
    std::string method, target;
    line >> method >> target;
    // Rejects other methods, targets that do not start with '/', and any "..", so a request stays
    // inside root.
    if (method != "GET" || target.empty() || target.front() != '/' || target.find("..") != std::string::npos)
        return std::nullopt;
    // The leading '/' is dropped because appending an absolute path with / would replace root
    // instead of extending it.
    const fs::path file = root / target.substr(1);
    // Directories such as /artsci/winter/ and missing files both give nullopt, and so a 404.
    if (!fs::is_regular_file(file))
        return std::nullopt;
    return file;
}

} // namespace

void generate_faculty_site(const fs::path& source, const fs::path& out) {
    // The output directory must exist before the shell can redirect stderr into warnings.txt
    // inside it.
    fs::create_directories(out);
    const std::string command = quoted(KESTRIX_PYTHON) + " " + quoted(KESTRIX_SITE_GENERATOR) + " " +
                                quoted(source.string()) + " " + quoted(out.string()) + " 2> " +
                                quoted((out / "warnings.txt").string());
    // Any nonzero status from the shell throws, with the full command in the message.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("the site generator failed: " + command);
}

file_server::file_server(fs::path root)
    : root_(std::move(root)), server_([this](server_connection& connection) {
          const auto file = requested_file(root_, connection.request());
          if (file)
              connection.send(loopback_server::response("HTTP/1.1 200 OK", file_text(*file)));
          else
              connection.send(loopback_server::response("HTTP/1.1 404 Not Found", "<h1>Not Found</h1>"));
      }) {}

// The paths where the generated site places its four pages, under this server's address.
detail::faculty_site_urls file_server::urls() const {
    return {url("/artsci/ofr/timetable/winter/"), url("/artsci/ofr/timetable/summer/"),
            url("/engineering/timetable/fall.html"), url("/engineering/timetable/winter.html")};
}

std::string describe(const detail::inventory& inventory, description_details details) {
    std::ostringstream out;
    for (const auto& [department, activities] : inventory.activities()) {
        out << department << '\n';
        for (const auto& activity : activities) {
            // Kinds and meeting types print as their integer values.
            out << "  " << activity.get_activity_key() << " kind " << static_cast<int>(activity.kind());
            if (details.titles)
                out << " title " << activity.title();
            out << '\n';
            for (const auto& session : activity.sessions()) {
                out << "    " << session.session_code() << '\n';
                for (const auto& meeting : session.meetings()) {
                    out << "      meeting " << static_cast<int>(meeting.type()) << '\n';
                    for (const auto& section : meeting.sections()) {
                        out << "        " << section.codes() << " (" << section.display_codes() << ") by";
                        for (const auto& instructor : section.instructors())
                            out << " [" << instructor << ']';
                        if (details.timeslots_texts)
                            out << " at " << section.timeslots_text();
                        std::vector<std::string> slots;
                        for (const auto& slot : section.timeslots()) {
                            // With timeslots turned off the list stays empty and no braces are
                            // written.
                            if (!details.timeslots)
                                break;
                            std::ostringstream text;
                            text << slot.day() << ' ' << slot.start().hour << ':' << slot.start().half << '-'
                                 << slot.end().hour << ':' << slot.end().half;
                            if (slot.alternate())
                                text << " week " << (slot.first_week() ? 1 : 2);
                            slots.push_back(text.str());
                        }
                        // Sorting makes the line independent of the order in which the timeslots
                        // are stored.
                        std::sort(slots.begin(), slots.end());
                        for (const auto& slot : slots)
                            out << " {" << slot << '}';
                        out << '\n';
                    }
                }
            }
        }
    }
    return out.str();
}

std::string without_titles(const std::string& inventory_text) {
    std::istringstream words(inventory_text);
    std::string result;
    std::string word;
    bool title_next = false;
    // Each whitespace-separated word becomes its own line, so the input's layout is not kept.
    while (words >> word) {
        result += title_next ? "_" : word;
        result += '\n';
        // Only the one word right after a session code is replaced. The !title_next term stops a
        // replaced word that itself passes is_session_code from marking the next word as well.
        // E.g. "CHM247H1F Organic L0101" gives CHM247H1F, _ and L0101 when the first word is a
        // session code.
        title_next = !title_next && detail::is_session_code(word);
    }
    return result;
}

} // namespace kestrix::test
