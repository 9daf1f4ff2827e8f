/*
 * Supplies the fall/winter details that ArtsciParserBase asks for: the base address taken from the
 * faculty URLs, "sponsors.htm" as the page that lists departments, and the department links
 * selected from that page.
 */
#include "parsers/artsci_fall_winter_parser.hpp"

#include "department_links.hpp"

namespace kestrix::detail {

const std::string& ArtsciFallWinterParser::base_url(const faculty_site_urls& urls) const {
    return urls.artsci_fallwinter;
}

std::string ArtsciFallWinterParser::department_list_page() const {
    return "sponsors.htm";
}

std::set<std::string> ArtsciFallWinterParser::department_pages(const std::string& page) const {
    return department_links(page, true);
}

} // namespace kestrix::detail
