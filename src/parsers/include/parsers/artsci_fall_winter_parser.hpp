#pragma once
// The Arts and Science fall/winter timetable ("courses_artsci.txt").

#include "parsers/artsci_parser_base.hpp"

namespace kestrix::detail {

class ArtsciFallWinterParser : public ArtsciParserBase {
public:
    int period_index() const override { return 0; }
    /// The fall/winter base URL, its path ending in
    /// "/ofr/timetable/winter/".
    const std::string& base_url(const faculty_site_urls& urls) const override;
    /// "sponsors.htm".
    std::string department_list_page() const override;
    /// Links "<li><a href=" + name + ">", the name optionally in double quotes.
    std::set<std::string> department_pages(const std::string& page) const override;
};

} // namespace kestrix::detail
