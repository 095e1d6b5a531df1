#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "compact_form.hpp"
#include "sexpr/sexpr.hpp"
#include "syntax/tree_check.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// Blocks nest through parse_statement, so deep nesting meets its depth limit
// instead of the stack's, and the text survives whole.
TEST(Statements, DeepNestingStaysLossless) {
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "begin ";
  for (int i = 0; i < 3000; ++i) source += "end ";
  ParseResult result = parse_source(source);
  EXPECT_EQ(result.root.text(), source);
  EXPECT_FALSE(result.errors.empty());
}

// Thirty nested loops whose variables start with "outer" are parsed in
// reasonable time (the trial parse of "outer" is not repeated per level).
// `outer` is tried alone before the binding is parsed as a whole: nested 30
// deep, that trial must not double the work at every level.
TEST(Statements, NestedOuterLoopsStayLinear) {
  struct Case {
    const char* open;
    const char* close;
  } cases[] = {
      {"for outer(begin ", " end) in xs end"},
      {"for outer + (begin ", " end) in xs end"},
      {"for outer.f(begin ", " end) in xs end"},
      {"for outer (a, begin ", " end) in xs end"},
  };
  for (const Case& c : cases) {
    std::string source;
    for (int i = 0; i < 30; ++i) source += c.open;
    source += "x";
    for (int i = 0; i < 30; ++i) source += c.close;
    ParseResult result = parse_source(source);
    EXPECT_EQ(result.root.text(), source);
    EXPECT_TRUE(result.errors.empty()) << c.open << compact_errors(result.errors);
  }
}

// Released code breaks a loop's header right after `for`: the next line
// holds the bindings, and the body keeps only the call.
TEST(Statements, ForBindingsOnTheNextLineInReleasedCode) {
  std::filesystem::path path =
      std::filesystem::path(QUELM_TEST_DATA) / "syntax" / "statements" / "for_bindings_on_the_next_line.jl";
  Result<std::string> text = read_text_file(path);
  ASSERT_TRUE(text.has_value()) << text.error();
  ParseResult result = parse_source(*text);
  EXPECT_EQ(compact_errors(result.errors), "");
  EXPECT_EQ(describe(check_tree(result.root, *text)), "");
  EXPECT_EQ(sexpr::to_sexpr(result.root, result.errors),
            "(toplevel (macrocall @testset (string \"combine (skipmissing=\" skip \", sort=\" sort \")\") "
            "(for (iteration (in skip (tuple-p false true)) (in sort (tuple-p false true))) "
            "(block (call body skip sort)))))");
}

}  // namespace
