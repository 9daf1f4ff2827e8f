#pragma once
// The Arts and Science summer timetable ("courses_artsci_summer.txt").

#include "parsers/artsci_parser_base.hpp"

namespace kestrix::detail {

class ArtsciSummerParser : public ArtsciParserBase {
public:
    int period_index() const override { return 1; }
    /// The summer base URL, its path ending in
    /// "/ofr/timetable/summer/".
    const std::string& base_url(const faculty_site_urls& urls) const override;
    /// "deptlist.html".
    std::string department_list_page() const override;
    /// Links "<li><a href=" + name + ">", the name taken as written.
    std::set<std::string> department_pages(const std::string& page) const override;
};

} // namespace kestrix::detail
