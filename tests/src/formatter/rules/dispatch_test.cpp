#include <string>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "formatter/format.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

const FormatOptions OPTIONS{92, 4, LineEnding::Lf};

std::string without_blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

TEST(FormatNode, LaysEachNodeOutOncePerCall) {
  syntax::ParseResult parsed = syntax::parse_source("f(a, b)\n");
  DocArena arena;
  FormatContext context(arena);
  syntax::SyntaxNode call = parsed.root.first_child();
  Doc first = format_node(context, call);
  size_t entries = arena.entry_count();
  EXPECT_EQ(format_node(context, call), first);
  EXPECT_EQ(arena.entry_count(), entries);
}

TEST(FormatNode, DescendsFarBeyondItsThreadsStack) {
  // `a - a - ... - a` nests as deep as it is long; a stack of 1 MB holds
  // far fewer levels of the rules.
  std::string source = "a";
  for (int i = 0; i < 50'000; ++i) source += " - a";
  Thread formatting(
      "formatting",
      [&] {
        FormatResult formatted = format_source(source, OPTIONS);
        ASSERT_TRUE(formatted);
        // Where the lines break is the operators' business; every token must be there.
        EXPECT_TRUE(without_blanks(*formatted) == without_blanks(source));
      },
      size_t{1} << 20);
  formatting.join();
}

}  // namespace
}  // namespace quelm::format
