/*
 * Checks find_elements, which returns views of each element with a given tag in a text, in order
 * of appearance. An element runs from "<tag", matched in any case and only as a prefix, to the
 * first "</tag>" after it, also in any case. Nesting is therefore not tracked and the shortest run
 * wins; the search then resumes after that closing tag. An opening with no closing after it yields
 * nothing.
 */
#include "parsers/find_elements.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using kestrix::detail::find_elements;

namespace {

struct find_case {
    const char* name;
    std::string text;
    std::string tag;
    std::vector<std::string> expected;
};

void PrintTo(const find_case& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::string> strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

class FindElements : public testing::TestWithParam<find_case> {};

TEST_P(FindElements, FindsEveryElementInOrder) {
    const auto& c = GetParam();
    EXPECT_EQ(strings(find_elements(c.text, c.tag)), c.expected);
}

// "NoClosingAtAll" finds nothing because no "</td>" follows the first "<td". A closing without ">"
// right after the tag name does not count, so "</td " does not end the first element.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindElements,
    testing::Values(
        find_case{"NoElement", "<p>text</p>", "td", {}},
        find_case{"OneWithAttributes", "x<td class=\"a\">1</td>y", "td", {"<td class=\"a\">1</td>"}},
        find_case{"SeveralInOrder", "<td>1</td><td>2</td>\n<td>3</td>", "td",
                  {"<td>1</td>", "<td>2</td>", "<td>3</td>"}},
        find_case{"TagCaseIgnoredBothWays", "<TD>1</Td><td>2</TD>", "tD", {"<TD>1</Td>", "<td>2</TD>"}},
        find_case{"LineBreaksInside", "<tr>\n<td>a\r\nb</td>\n</tr>", "tr", {"<tr>\n<td>a\r\nb</td>\n</tr>"}},
        find_case{"OpeningIsOnlyAPrefix", "<tdx>1</td><th>h</th>", "td", {"<tdx>1</td>"}},
        find_case{"HeaderIsNotAData", "<th>h</th><td>d</td>", "td", {"<td>d</td>"}},
        find_case{"InnerElementEndsOuter", "<table><table>in</table>out</table>", "table",
                  {"<table><table>in</table>"}},
        find_case{"ShortestRun", "<b>1</b>2</b>", "b", {"<b>1</b>"}},
        find_case{"UnclosedLastElement", "<td>1</td><td>2", "td", {"<td>1</td>"}},
        find_case{"NoClosingAtAll", "<td>1<td>2", "td", {}},
        find_case{"ClosingBeforeOpeningIgnored", "</td><td>1</td>", "td", {"<td>1</td>"}},
        find_case{"ClosingNeedsItsBracket", "<td>1</td <td>2</td>", "td", {"<td>1</td <td>2</td>"}},
        find_case{"EmptyElement", "<td></td>", "td", {"<td></td>"}},
        find_case{"NoSelfOverlap", "<td</td>", "td", {"<td</td>"}},
        find_case{"EmptyText", "", "td", {}}),
    [](const testing::TestParamInfo<find_case>& info) { return std::string(info.param.name); });

// The views point into the given string rather than into copies, so the string must outlive them.
TEST(FindElementsViews, PointIntoTheText) {
    const std::string page = "<table>a</table>";
    const auto found = find_elements(page, "table");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data(), page.data());
}

} // namespace
