#include <string>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// Paths whose components nest statements: each level is parsed once, so 30
// levels finish at once and every quote is reported once.
TEST(Imports, NestedComponentsParseOnce) {
  std::string interpolated = "x";
  std::string quoted = "x";
  std::string dotted = "x";
  for (int i = 0; i < 30; ++i) {
    interpolated = "import $(" + interpolated + ")";
    quoted = "import A: (:(" + quoted + "))";
    dotted = "import A.(:(" + dotted + "))";
  }
  ParseResult a = parse_source(interpolated);
  EXPECT_EQ(a.root.text(), interpolated);
  EXPECT_TRUE(a.errors.empty());

  ParseResult b = parse_source(quoted);
  EXPECT_EQ(b.root.text(), quoted);
  ASSERT_EQ(b.errors.size(), 30u);
  for (const ParseError& error : b.errors) EXPECT_EQ(error.kind, raw_error_kind(ParseErrorKind::QuotedImportName));

  ParseResult c = parse_source(dotted);
  EXPECT_EQ(c.root.text(), dotted);
  EXPECT_TRUE(c.errors.empty());
}

}  // namespace
