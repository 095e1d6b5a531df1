// Markdown as plain text: the words and code stay, the markup's signs go.

#include "ide/hover/markdown_plain_text.hpp"

#include <gtest/gtest.h>

namespace quelm::ide {
namespace {

// One conversion: `markdown` goes through markdown_plain_text and the result must equal `plain`
// exactly, blank lines and indentation included. In the row for trailing blanks, `a` loses the two
// spaces after it and the four newlines before `b` shrink to two, which leaves one blank line
// between them.
struct Case {
  const char* name;
  const char* markdown;
  const char* plain;
};

// clang-format off
const Case CASES[] = {
    {"a declaration, a rule and a docstring", "```julia\narea(r::Real)::Float64\narea(w, h)\n```\n\n---\n\nCompute the *area*.",
     "area(r::Real)::Float64\narea(w, h)\n\nCompute the area."},
    {"a binding's kind label", "```julia\nf(x) = 1\n```\n\n*function*", "f(x) = 1\n\nfunction"},
    {"headings, code spans, links and escapes", "# Examples\n\nUse `f` with [`g`](@ref) or <https://x.org>, \\*not\\* **bold**.",
     "Examples\n\nUse f with g or https://x.org, *not* bold."},
    {"a doctest block and a list", "```jldoctest\njulia> f(1)\n2\n```\n\n- one\n- two\n",
     "julia> f(1)\n2\n\n- one\n- two"},
    {"a fence of tildes, indented", "  ~~~\n  x = 1\n  ~~~\nafter", "  x = 1\nafter"},
    {"a quote and an admonition", "> quoted\n\n!!! note \"Title\"\n    Body.", "quoted\n\nnote \"Title\"\n    Body."},
    {"a table keeps its bars", "| a | b |\n|---|---|\n| 1 | 2 |", "| a | b |\n|---|---|\n| 1 | 2 |"},
    {"blank lines and trailing blanks", "\n\na  \n\n\n\nb\n\n", "a\n\nb"},
    {"an interpolation stays", "The value of `x` is\n$x\n", "The value of x is\n$x"},
    {"nothing", "", ""},
};
// clang-format on

TEST(MarkdownPlainText, KeepsTheTextWithoutTheMarkup) {
  // EXPECT rather than ASSERT, so a mismatch in one row does not hide the rows after it; the row's
  // name in the message tells which one failed.
  for (const Case& c : CASES) EXPECT_EQ(markdown_plain_text(c.markdown), c.plain) << c.name;
}

}  // namespace
}  // namespace quelm::ide
