/*
 * Checks department_links, which collects the targets of "<li><a href=" links in a page into a
 * sorted set without duplicates. With true, one double quote is removed from each end of a target
 * where present; with false, the text is kept as written. A target runs to the first ">", across
 * line breaks, and a link with no ">" after it is ignored.
 */
#include "parsers/department_links.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

using kestrix::detail::department_links;

namespace {

struct links_case {
    const char* name;
    std::string page;
    std::set<std::string> quoted; // fall/winter list: optional quotes
    std::set<std::string> plain;  // summer list
};

void PrintTo(const links_case& c, std::ostream* out) {
    *out << c.name;
}

class DepartmentLinks : public testing::TestWithParam<links_case> {};

TEST_P(DepartmentLinks, BothPatterns) {
    EXPECT_EQ(department_links(GetParam().page, true), GetParam().quoted);
    EXPECT_EQ(department_links(GetParam().page, false), GetParam().plain);
}

// The prefix is matched exactly: capitals, a space after "<li>" or a missing "<li>" hide a link.
// With true, attributes keep their inner quotes, and the two empty targets collapse into one "",
// while with false they stay two entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepartmentLinks,
    testing::Values(
        links_case{"Unquoted", "<li><a href=chm.html>Chemistry</a></li>", {"chm.html"}, {"chm.html"}},
        links_case{"Quoted", "<li><a href=\"chm.html\">Chemistry</a>", {"chm.html"}, {"\"chm.html\""}},
        links_case{"OneQuoteOnly", "<li><a href=\"chm.html>x", {"chm.html"}, {"\"chm.html"}},
        links_case{"SortedWithoutDuplicates",
                   "<li><a href=zoo.html>Z</a>\n<li><a href=\"ant.htm\">A</a><li><a href=zoo.html>",
                   {"ant.htm", "zoo.html"}, {"\"ant.htm\"", "zoo.html"}},
        links_case{"OtherLinksIgnored", "<a href=\"x.html\">x</a><li> <a href=y.html><LI><A HREF=z.html>", {}, {}},
        links_case{"AttributesStayInTheTarget", "<li><a href=\"a.html\" class=\"d\">",
                   {"a.html\" class=\"d"}, {"\"a.html\" class=\"d\""}},
        links_case{"EmptyTargets", "<li><a href=\"\"><li><a href=>", {""}, {"\"\"", ""}},
        links_case{"TargetSpansLines", "<li><a href=a\nb.html>", {"a\nb.html"}, {"a\nb.html"}},
        links_case{"UnclosedLastLink", "<li><a href=a.html><li><a href=b.html", {"a.html"}, {"a.html"}},
        links_case{"NoLinks", "<p>nothing</p>", {}, {}}),
    [](const testing::TestParamInfo<links_case>& info) { return std::string(info.param.name); });

} // namespace
