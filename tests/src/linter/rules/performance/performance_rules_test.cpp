// The performance rules on code written over several lines, which the
// one-line expectations of the fixtures cannot mark: the message falls back
// to its short form, while a fix still carries the full texts it keeps.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../lint_fixture.hpp"

namespace quelm::linter::testing {
namespace {

struct MultiLineCase {
  std::string_view rule;
  std::string_view source;
  std::string_view body;
  std::optional<std::string_view> fixed;  // the source after the fix; none when it is withheld
};

TEST(PerformanceRules, CodeOverSeveralLinesGivesOneLineMessages) {
  const std::vector<MultiLineCase> cases = {
      {"eager-broadcast", "total = sum((x ->\n    x^2).(xs))\n",
       "pass the function to `sum` instead of broadcasting it, which materializes the broadcast result",
       "total = sum((x ->\n    x^2), xs)\n"},
      // The operands are one line each; the comment between them withholds the fix.
      {"eager-broadcast", "total = sum(abs.(  # magnitudes\n    xs))\n",
       "call `sum(abs, xs)` instead of `sum(abs.(xs))`, which materializes the broadcast result", std::nullopt},
      {"sorted-extremum", "low = sort(\n    xs)[1]\n",
       "call `minimum` instead of indexing a sorted copy, which sorts the whole collection", "low = minimum(xs)\n"},
      {"length-findall", "n = length(findall(x ->\n    x > 0, xs))\n",
       "call `count` instead of measuring `findall`'s result, which builds an index vector just to count it",
       "n = count(x ->\n    x > 0, xs)\n"},
      {"fixed-regex", "occursin(r\"\"\"\n    error\n    \"\"\", line)\n",
       "use a plain string instead of this regex, whose pattern has no metacharacter",
       "occursin(\"\"\"\n    error\n    \"\"\", line)\n"},
  };
  for (const MultiLineCase& c : cases) {
    SCOPED_TRACE(std::string(c.source));
    FixtureSetup setup;
    setup.select = {std::string(c.rule)};
    std::vector<Diagnostic> found = lint_fixture("case.jl", c.source, setup);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message.body, c.body);
    if (c.fixed) {
      EXPECT_EQ(apply_all_fixes(c.source, found), *c.fixed);
    } else {
      EXPECT_TRUE(found[0].fixes.empty());
    }
  }
}

}  // namespace
}  // namespace quelm::linter::testing
