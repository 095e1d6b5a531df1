/*
 * Tests the comparison that the reparse tests rely on: given two parse results, it yields nothing
 * when they agree and otherwise a text naming the first difference, in the trees or in the error
 * lists.
 */
#include "syntax/parse_difference.hpp"

#include <utility>

#include <gtest/gtest.h>

namespace quelm::syntax {
namespace {

TEST(ParseDifference, NamesTheFirstDifference) {
  struct Case {
    const char* got;
    const char* expected;
    const char* difference;  // null: the same
  };
  const Case cases[] = {
      {"f(x) + 1", "f(x) + 1", nullptr},
      {"f(x) + 1", "f(y) + 1", "tree: IDENT@2..3 \"x\" against IDENT@2..3 \"y\""},
      {"[a b]", "[a, b]", "tree: ROOT@0..5 against ROOT@0..6"},
      {"x = (", "x = [", "tree: ERROR@4..5 against"},
      {"x = )", "x = )", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> difference = parse_difference(parse_source(c.got), parse_source(c.expected));
    if (!c.difference) {
      EXPECT_FALSE(difference) << c.got << ": " << *difference;
    } else {
      ASSERT_TRUE(difference) << c.got;
      // Only the start is compared, so a case can leave the rest open, as "tree: ERROR@4..5
      // against" does.
      EXPECT_TRUE(difference->starts_with(c.difference)) << *difference;
    }
  }
  // Errors count in order, and every one counts.
  ParseResult parse = parse_source("x = )\ny = (");
  // With a single error, front and back would be the same element and the swap below would change
  // nothing.
  ASSERT_GE(parse.errors.size(), 2u);
  ParseResult swapped = parse_source("x = )\ny = (");
  std::swap(swapped.errors.front(), swapped.errors.back());
  EXPECT_TRUE(parse_difference(swapped, parse)->starts_with("error 0: "));
  ParseResult fewer = parse_source("x = )\ny = (");
  fewer.errors.pop_back();
  EXPECT_TRUE(parse_difference(fewer, parse)->starts_with("errors: "));
}

}  // namespace
}  // namespace quelm::syntax
