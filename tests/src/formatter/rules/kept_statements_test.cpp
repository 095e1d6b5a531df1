// Which statements a text's syntax errors keep as written: the innermost
// statement around each error, the top-level ones an error reaches, and the
// statement around a block whose last statement runs into its closer.

#include "formatter/rules/kept_statements.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::format {
namespace kept_statements_test {

struct Case {
  const char* source;
  std::vector<std::string> kept;
};

// clang-format off
const Case CASES[] = {
    // The statements of the file around the error, and only they.
    {"a = 1\ng(a,]b)\nc = 2\n",                             {"g(a,]b)"}},
    // A line with a ";" is one top-level statement.
    {"x = 1; y = ]\nz = 2\n",                               {"x = 1; y = ]"}},
    // Inside a block, the statement of the innermost block.
    {"function f()\n    a = 1\n    h(a,]b)\nend\n",        {"h(a,]b)"}},
    {"begin\n  if c\n    g(a,]b)\n  end\nend\n",           {"g(a,]b)"}},
    // A position at a statement's start or end belongs to it, not to the
    // block around it.
    {"begin\n  x = 1\n  const;\n  y\nend\n",               {"const"}},
    {"for x in 1:3\n  break,\nend\n",                       {"break,"}},
    // A construct without its `end` holds the error on its keyword, and
    // each construct left open around it too.
    {"x = 1\nfunction f(a)\n    a\n",                       {"function f(a)\n    a\n"}},
    {"begin\n  if c\n    d = ]\n  end\nend\n",
     {"begin\n  if c\n    d = ", "if c\n    d = ", "d = ", "]", "end", "end"}},
    // The last statement of a block runs through the line break and the
    // indentation of the closer: the construct around the block is kept.
    {"function f(x)\n    y = (1 +\n    return y\nend\n",    {"function f(x)\n    y = (1 +\n    return y\nend"}},
    {"if x\n  y = (1 +\nelse\n  z\nend\n",                  {"if x\n  y = (1 +\nelse\n  z\nend"}},
    {"begin\n  x = 1\n  const\nend\n",                      {"begin\n  x = 1\n  const\nend"}},
    // Bare tokens after a statement are a statement of their own.
    {"a = 1 2\n",                                           {"2"}},
    {"a = 1\n",                                             {}},
};
// clang-format on

TEST(KeptStatements, AreTheInnermostStatementsAroundTheErrors) {
  for (const Case& c : CASES) {
    syntax::ParseResult parsed = syntax::parse_source(c.source);
    std::vector<std::string> kept;
    for (syntax::TextRange range : statements_holding_errors(parsed.root, parsed.errors))
      kept.push_back(std::string(c.source).substr(range.start, range.end - range.start));
    EXPECT_EQ(kept, c.kept) << c.source;
  }
}

TEST(KeptStatements, AnErrorReachingPastTheTextKeepsTheTopLevelStatementsItReaches) {
  syntax::ParseResult parsed = syntax::parse_source("a = 1\nb = 2\nc = 3\n");
  std::vector<syntax::ParseError> errors{{"made up", 1000, 2000, 0}};
  EXPECT_TRUE(statements_holding_errors(parsed.root, errors).empty());
  errors = {{"made up", 8, 1000, 0}};
  std::vector<syntax::TextRange> kept = statements_holding_errors(parsed.root, errors);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].start, 6u);
  EXPECT_EQ(kept[1].start, 12u);
}

}  // namespace kept_statements_test
}  // namespace quelm::format
