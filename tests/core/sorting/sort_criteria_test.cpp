/*
 * Checks the table of timetable sort criteria and the functions built on it. Whether the
 * configuration has alternating weeks decides which ids the table offers: id 5, week balance,
 * appears only with them. The tests then check how ids become score field positions, that an id
 * missing from the table raises an error, and that lookup by name needs the exact text.
 */
#include "kestrix/sort_criteria.hpp"

#include "support/expect_error.hpp"

#include <gtest/gtest.h>

using namespace kestrix::detail;
namespace vm = vorel::mediator;

TEST(SortCriteria, AConfigurationWithoutAlternatingWeeksOffersSixCriteria) {
    const std::map<unsigned, std::string> expected{
        {0, "More days off"},
        {1, "Less evening classes"},
        {2, "Less morning classes"},
        {3, "Less long breaks between classes"},
        {4, "More balance between days of the week"},
        {6, "Less long stretches of class without break"},
    };
    EXPECT_EQ(sort_criteria_table(false), expected);
}

TEST(SortCriteria, AConfigurationWithAlternatingWeeksOffersAllSeven) {
    const auto& table = sort_criteria_table(true);
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(table.at(5), "More balance between week 1 and week 2");
    EXPECT_EQ(table.at(6), "Less long stretches of class without break");
}

TEST(SortCriteria, IdsMapToTheirScoreFieldsInOrder) {
    // The field order differs from the id order: id 4 maps to field 6, and ids 5 and 6 map to
    // fields 3 and 4, giving 0, 1, 2, 3, 5, 6, 4.
    EXPECT_EQ(score_fields_of({0, 1, 2, 3, 4, 5, 6}, true), (std::vector<unsigned>{0, 1, 2, 3, 5, 6, 4}));
    EXPECT_EQ(score_fields_of({6, 2}, false), (std::vector<unsigned>{4, 2}));
}

TEST(SortCriteria, AnIdOutsideTheTableIsRefused) {
    // Id 5 is refused here although 5 is below 7, because the table without alternating weeks has
    // no entry 5.
    EXPECT_ERROR_T(score_fields_of({0, 5}, false), vm::error_t, "Invalid timetable predicate id", "unknown",
                   "must_find");
    EXPECT_ERROR_T(score_fields_of({7}, true), vm::error_t, "Invalid timetable predicate id", "unknown",
                   "must_find");
}

TEST(SortCriteria, CriteriaAreFoundByTheirExactName) {
    EXPECT_EQ(find_sort_criterion("Less morning classes", false), 2u);
    EXPECT_EQ(find_sort_criterion("More balance between week 1 and week 2", true), 5u);
    EXPECT_EQ(find_sort_criterion("More balance between week 1 and week 2", false), std::nullopt);
    // The lookup is case sensitive, so the lower-case 'less' finds nothing.
    EXPECT_EQ(find_sort_criterion("less morning classes", false), std::nullopt);
}
