// A byte-order mark that starts a file stays where it is, whatever the
// formatter does to what follows it: whole-file and range formatting alike.

#include <string>

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "formatter/range.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

constexpr std::string_view MARK = "\xEF\xBB\xBF";

std::string marked(std::string_view text) { return std::string(MARK).append(text); }

TEST(ByteOrderMark, WholeFileFormattingKeepsALeadingMark) {
  struct Case {
    std::string source, formatted;
  };
  const Case cases[] = {
      {marked(""), marked("")},
      {marked("x=1;  y=2\n"), marked("x = 1\ny = 2\n")},
      {marked("\n\n  x=1\n"), marked("x = 1\n")},
      {marked("# c\r\nx=1\r\n"), marked("# c\r\nx = 1\r\n")},
      // Only a mark that starts the text is one.
      {"x=1\n", "x = 1\n"},
  };
  const FormatOptions options{92, 4, LineEnding::Auto};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.source));
    FormatResult once = format_source(c.source, options);
    ASSERT_TRUE(once);
    EXPECT_EQ(*once, c.formatted);
    FormatResult twice = format_source(*once, options);
    ASSERT_TRUE(twice);
    EXPECT_EQ(*twice, *once);
  }
}

TEST(ByteOrderMark, RangeFormattingOfTheFirstLineKeepsTheMark) {
  const std::string source = marked("x=1\ny=2\n");
  syntax::ParseResult parsed = syntax::parse_source(source);
  RangeFormatResult formatted = format_tree_range(parsed.root, 0, 4, FormatOptions{92, 4, LineEnding::Auto});
  ASSERT_TRUE(formatted);
  ASSERT_TRUE(*formatted);
  const RangeFormat& range = **formatted;
  std::string result = source.substr(0, range.replaced.start) + range.text + source.substr(range.replaced.end);
  EXPECT_EQ(result, marked("x = 1\ny=2\n"));
}

}  // namespace
}  // namespace quelm::format
