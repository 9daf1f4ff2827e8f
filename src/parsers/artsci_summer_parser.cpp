/*
 * Summer-period settings for the shared Arts and Science parser: its base URL, its list page, and
 * department links read without stripping quotes.
 */
#include "parsers/artsci_summer_parser.hpp"

#include "department_links.hpp"

namespace kestrix::detail {

const std::string& ArtsciSummerParser::base_url(const faculty_site_urls& urls) const {
    return urls.artsci_summer;
}

std::string ArtsciSummerParser::department_list_page() const {
    return "deptlist.html";
}

std::set<std::string> ArtsciSummerParser::department_pages(const std::string& page) const {
    return department_links(page, false);
}

} // namespace kestrix::detail
