// What the case files cannot show of the construct rules: bodies indented
// by a width that makes gigabytes, and constructs nested as deep as the
// parser goes.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "../small_stack.hpp"
#include "common/thread.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

TEST(ConstructRules, AnIndentOfFourGigabytesIsRefusedAsTooLarge) {
  const FormatOptions widest{92, UINT32_MAX, LineEnding::Lf};
  struct Case {
    std::string_view source;
    bool too_large;
  };
  const Case cases[] = {
      {"begin\n  begin\n    x\n  end\nend\n", true},
      {"if a\n  x\nelse\n  y\nend\n", true},
      // A blank body and a lone module's body take no indentation at all.
      {"begin\nend\n", false},
      {"module M\nx\nend\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    FormatResult formatted = format_source(c.source, widest);
    ASSERT_EQ(!formatted, c.too_large);
    if (!formatted) {
      EXPECT_EQ(format_error_message(formatted.error()), "the formatted text would be 4 GiB or larger");
    }
  }
}

TEST(ConstructRules, ConstructsNestedAsDeepAsTheParserGoesFormatOnASmallStack) {
  // One level less than the parser's nesting limit, so that `x` parses.
  constexpr int DEPTH = 999;
  constexpr std::string_view OPENERS[] = {"begin", "let", "while a", "for i in xs", "if b", "function f()", "quote"};
  std::string source;
  std::string expected;
  for (int level = 0; level < DEPTH; ++level) {
    std::string_view opener = OPENERS[level % std::size(OPENERS)];
    source += std::string(opener) + "\n";
    expected += std::string(level, ' ') + std::string(opener) + "\n";
  }
  source += "x";
  expected += std::string(DEPTH, ' ') + "x\n";
  for (int level = DEPTH - 1; level >= 0; --level) {
    source += "\nend";
    expected += std::string(level, ' ') + "end\n";
  }
  const FormatOptions options{92, 1, LineEnding::Lf};
  std::string formatted = formatter_test::format_on_small_stack(source, options);
  EXPECT_TRUE(formatted == expected);
  EXPECT_TRUE(formatter_test::format_on_small_stack(formatted, options) == expected);
}

}  // namespace
}  // namespace quelm::format
