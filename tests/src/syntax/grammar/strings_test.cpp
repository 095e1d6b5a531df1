#include <string>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// Interpolations nest through parse_statement, so its depth limit holds:
// deep input is reported, not a stack overflow.
TEST(Strings, DeepNestingIsCutShort) {
  for (std::string_view unit : {R"~("$()~", ":("}) {
    std::string source;
    for (int i = 0; i < 1200; ++i) source += unit;
    ParseResult result = parse_source(source);
    EXPECT_EQ(result.root.text(), source);
    bool reported = false;
    for (const ParseError& error : result.errors)
      reported |= error.kind == raw_error_kind(ParseErrorKind::NestingTooDeep);
    EXPECT_TRUE(reported) << unit;
  }
}

}  // namespace
