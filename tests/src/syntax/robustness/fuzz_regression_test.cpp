// Inputs that once crashed, hung or lost text, each kept with the behaviour
// it must have now. New findings of scripts/fuzz join the table.

#include <gtest/gtest.h>

#include "robustness_check.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::testing;

namespace {

bool reports(const ParseResult& result, ParseErrorKind kind) {
  for (const ParseError& error : result.errors)
    if (error.kind == raw_error_kind(kind)) return true;
  return false;
}

}  // namespace

TEST(FuzzRegression, FoundInputs) {
  struct Case {
    const char* name;
    std::string text;
    bool nesting_error;  // whether the nesting limit must be reported
  } cases[] = {
      // The projection wrote each prefix operator's operand twice: time
      // doubled with every level.
      {"nested prefix operators", repeated("- ", 60) + "x", false},
      {"nested prefix operators without spaces", repeated("!", 60) + "x", false},
      {"nested splats and negations", repeated("-[", 40) + "x" + repeated("...]", 40), false},
      // A speculative parse that met the nesting limit dropped its errors,
      // and with them the only report of the limit.
      {"brackets beyond the nesting limit", repeated("[", 1200) + "x" + repeated("]", 1200), true},
      {"calls beyond the nesting limit", repeated("f(", 1200) + "x" + repeated(")", 1200), true},
      {"tuples beyond the nesting limit", repeated("(a, ", 1200) + "x" + repeated(")", 1200), true},
  };
  for (const Case& c : cases) {
    ParseResult result = check_robust(c.text, c.name);
    EXPECT_EQ(reports(result, ParseErrorKind::NestingTooDeep), c.nesting_error) << c.name;
    if (!c.nesting_error) {
      EXPECT_TRUE(result.errors.empty()) << c.name << ": " << result.errors[0].message;
    }
  }
}
