#include <string>

#include <gtest/gtest.h>

#include "compact_form.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// Many distinct separator levels nest rows deeply; the tree must still hold
// every token.
TEST(Arrays, ManySeparatorLevels) {
  std::string source = "[x";
  for (int level = 1000; level >= 1; --level) source += std::string(static_cast<size_t>(level), ';') + "x";
  source += "]";
  ParseResult result = parse_source(source);
  EXPECT_EQ(result.root.text(), source);
  EXPECT_TRUE(result.errors.empty()) << compact_errors(result.errors);
}

std::string nested(int depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string source;
  for (int i = 0; i < depth; ++i) source += open;
  source += inner;
  for (int i = 0; i < depth; ++i) source += close;
  return source;
}

// A first element (or generator clauses) parsed again after a trial would
// double the work at every level; nested 30 deep this must still finish at
// once, with the error inside reported exactly once.
TEST(Arrays, NestedFirstElements) {
  struct Case {
    std::string_view open, close;
    uint32_t error_start;  // of the `*` inside
  };
  const Case cases[] = {{"[", "]", 30},
                        {"{", "}", 30},
                        {"[", ", 1]", 30},
                        {"a[", "]", 60},
                        {"[(", ")]", 60},
                        {"T[", " 1]", 60},
                        // Generators in iterables: their clauses are parsed on trial first.
                        {"(x for x in ", ")", 360},
                        {"f(x for x in ", ")", 390},
                        {"[x for x in ", "]", 360},
                        {"(x for x in y if (", "))", 540}};
  for (const Case& c : cases) {
    std::string source = nested(30, c.open, "*x", c.close);
    ParseResult result = parse_source(source);
    EXPECT_EQ(result.root.text(), source);
    EXPECT_EQ(compact_errors(result.errors), "InvalidPrefixOperator@" + std::to_string(c.error_start) + ".." +
                                                 std::to_string(c.error_start + 1) +
                                                 " invalid operator in prefix position")
        << source;
  }
  std::string deep = nested(3, "[", "x", "]");
  EXPECT_EQ(compact_tree(parse_source(deep).root),
            R"~(VECT_EXPR["[" ARG[VECT_EXPR["[" ARG[VECT_EXPR["[" ARG[NAME["x"]] "]"]] "]"]] "]"])~");
}

}  // namespace
