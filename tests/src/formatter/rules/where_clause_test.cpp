#include <string>

#include <gtest/gtest.h>

#include "formatter/core/printer.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

using syntax::SyntaxKind;

// The layout of the first `where` of `source`, followed on its line by
// `after`, printed at `width` from `indent`.
std::string where_at(std::string_view source, uint32_t width, uint64_t indent, std::string_view after) {
  syntax::ParseResult parsed = syntax::parse_source(source);
  syntax::SyntaxNode where;
  for (const syntax::SyntaxNode& node : parsed.root.descendants()) {
    if (node.kind() != SyntaxKind::WHERE_EXPR) continue;
    where = node;
    break;
  }
  EXPECT_TRUE(where) << source;
  if (!where) return "";
  DocArena arena;
  FormatContext context(arena);
  Doc doc = arena.concat({format_node(context, where), arena.text(after), DocArena::HARD_LINE, arena.text("next")});
  auto printed = print_doc(arena, doc, {width, 4, LineEnding::Lf}, indent);
  EXPECT_TRUE(printed.has_value());
  std::string text = printed.value_or("");
  return text.substr(0, text.find('\n'));
}

struct ProbeCase {
  const char* source;
  uint32_t width;
  uint64_t indent;
  const char* after;
  const char* expected;
};

// The bounds stay `{T, S}` exactly while the signature's closing line, from
// ")" to the end of the line, fits the width less the indentation; the
// column the clause starts at does not count. Past that they take the
// braces' own layout. The signatures take no arguments, so that only the
// bounds may break.
// clang-format off
const ProbeCase PROBE_CASES[] = {
    // ") where {T, S}" is 14 wide.
    {"f() where {T,S}",                                  14, 0, "",     "f() where {T, S}"},
    {"f() where {T,S}",                                  13, 0, "",     "f() where {"},
    {"f() where {T,S}",                                  18, 4, "",     "f() where {T, S}"},
    {"f() where {T,S}",                                  17, 4, "",     "f() where {"},
    // What follows on the line counts.
    {"f() where {T,S}",                                  18, 0, " = 1", "f() where {T, S} = 1"},
    {"f() where {T,S}",                                  17, 0, " = 1", "f() where {"},
    // With a return type the line is ")::T where {T, S}", 17 wide.
    {"function f()::T where {T,S}\nend",                 17, 0, "",     "f()::T where {T, S}"},
    {"function f()::T where {T,S}\nend",                 16, 0, "",     "f()::T where {"},
    // A signature that cannot stand on one line has no closing line to measure.
    {"function f(x, # c\n  y)::T where {T,S}\nend",      92, 0, "",     "f("},
    // Only a call has a closing parenthesis.
    {"A{T,S} where {T,S}",                               92, 0, "",     "A{T, S} where {T, S}"},
};
// clang-format on

TEST(FormatWhere, SeveralBoundsStayFlatWhileTheSignaturesClosingLineFits) {
  for (const ProbeCase& c : PROBE_CASES) {
    SCOPED_TRACE(testing::Message() << c.source << " at width " << c.width << ", indent " << c.indent);
    EXPECT_EQ(where_at(c.source, c.width, c.indent, c.after), c.expected);
  }
}

}  // namespace
}  // namespace quelm::format
