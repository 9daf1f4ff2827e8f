/*
 * Tests must_find and must_find_if. must_find looks a key up in a map or a set and returns the
 * mapped value or the element. must_find_if returns the first element that satisfies a predicate.
 * When nothing is found, both throw error_t with the given text as message, reason "unknown" and
 * the function's name as source.
 */
#include "vorel/core/must_find.hpp"

#include "support/expect_error.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vorel::mediator;
namespace vm = vorel::mediator; // glibc has an error_t of its own

TEST(MustFind, ReturnsTheMappedValueOrTheSetElement) {
    std::map<char, int> types{{'F', 0}, {'S', 1}, {'Y', 2}};
    EXPECT_EQ(must_find(types, 'S', "Invalid session code"), 1);
    // The result is a reference, so assigning through it changes the map itself.
    must_find(types, 'Y', "Invalid session code") = 7; // a reference into the map
    EXPECT_EQ(types['Y'], 7);

    const std::set<std::string> names{"courses_eng.txt"};
    EXPECT_EQ(must_find(names, std::string("courses_eng.txt"), "missing"), "courses_eng.txt");
}

TEST(MustFind, MissingKeyIsAnError) {
    const std::map<char, int> types{{'F', 0}};
    EXPECT_ERROR_T(must_find(types, 'X', "Invalid session code"), vm::error_t, "Invalid session code", "unknown",
                   "must_find");
}

TEST(MustFindIf, ReturnsTheFirstMatchOrFails) {
    std::vector<int> values{1, 4, 6, 8};
    // 4 is the first even value, ahead of 6 and 8.
    EXPECT_EQ(must_find_if(values, [](int v) { return v % 2 == 0; }, "none"), 4);
    EXPECT_ERROR_T(must_find_if(values, [](int v) { return v > 10; }, "Unable to find inventory x"), vm::error_t,
                   "Unable to find inventory x", "unknown", "must_find_if");
}
