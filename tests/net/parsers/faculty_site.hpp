#pragma once
// Faculty timetable sites for the Direct Update tests: pages generated from
// inventory files by tools/generate_faculty_site.py, served from a directory
// by a real HTTP server on 127.0.0.1, and the addresses that point the
// update at it.

#include "loopback_server.hpp"
#include "kestrix/faculty_sites.hpp"
#include "parsers/timetable_data_parser.hpp"

#include <filesystem>
#include <string>

namespace kestrix::detail {
class inventory;
}

namespace kestrix::test {

/// Runs the site generator over the inventory files of source into out; the
/// generator's warnings are written to out / "warnings.txt".
void generate_faculty_site(const std::filesystem::path& source, const std::filesystem::path& out);

/// Serves the files under root: "GET /a/b" answers root/a/b, or 404.
class file_server {
public:
    explicit file_server(std::filesystem::path root);

    /// The four addresses of a site generated into root.
    detail::faculty_site_urls urls() const;
    /// Those addresses with the process-wide client.
    detail::faculty_pages pages() const { return detail::faculty_pages::with_default_client(urls()); }
    std::string url(const std::string& path) const { return server_.url(path); }

private:
    std::filesystem::path root_;
    loopback_server server_;
};

/// What describe tells of an inventory besides keys, kinds, codes and
/// instructors.
struct description_details {
    bool titles = true;
    bool timeslots_texts = true;
    bool timeslots = true;
};

/// One line per activity, session, meeting and section of the inventory, in
/// order. Timeslots are listed in sorted order, so that "MW10" and
/// "M10-11 W10-11" describe alike.
std::string describe(const detail::inventory& inventory, description_details details = {});

/// The text of an inventory file with every title replaced by "_".
std::string without_titles(const std::string& inventory_text);

} // namespace kestrix::test
