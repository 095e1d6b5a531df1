#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "formatter/core/flat_text.hpp"
#include "formatter/rules/rules.hpp"
#include "tree/builder.hpp"

namespace quelm::format {
namespace {

using syntax::raw_kind;
using syntax::SyntaxKind;

// A token of the binding; a name is wrapped in a NAME node.
struct Piece {
  SyntaxKind kind;
  std::string_view text;
  bool name = false;
};

constexpr Piece SPACE{SyntaxKind::WHITESPACE, " "};

Piece name(std::string_view text) { return {SyntaxKind::IDENT, text, true}; }

// The parser puts a comprehension's filter in a clause of its own; a filter
// inside the binding is built by hand.
std::string formatted_binding(std::initializer_list<Piece> pieces) {
  tree::GreenBuilder builder;
  builder.start_node(raw_kind(SyntaxKind::ROOT));
  builder.start_node(raw_kind(SyntaxKind::FOR_BINDING));
  for (const Piece& piece : pieces) {
    if (piece.name) builder.start_node(raw_kind(SyntaxKind::NAME));
    builder.token(raw_kind(piece.kind), piece.text);
    if (piece.name) builder.finish_node();
  }
  builder.finish_node();
  builder.finish_node();
  syntax::SyntaxNode root = tree::Node::new_root(builder.finish());
  DocArena arena;
  FormatContext context(arena);
  return flat_text(arena, format_node(context, root.first_child())).value_or("<not flat>");
}

TEST(FormatForBinding, AFilterAfterTheIterationsIsOneNode) {
  const Piece FOR{SyntaxKind::FOR_KW, "for"};
  const Piece IN{SyntaxKind::IDENT, "in"};
  const Piece IF{SyntaxKind::IF_KW, "if"};
  EXPECT_EQ(formatted_binding({FOR, SPACE, name("x"), SPACE, IN, SPACE, name("xs"), SPACE, IF, SPACE, name("p")}),
            "for x in xs if p");
  // Anything else after `if` keeps the binding as written.
  EXPECT_EQ(formatted_binding({FOR, name("x"), IN, name("xs"), IF, name("p"), name("q")}), "forxinxsifpq");
  EXPECT_EQ(formatted_binding({FOR, name("x"), IN, name("xs"), IF}), "forxinxsif");
  EXPECT_EQ(formatted_binding({FOR, name("x"), IN, name("xs"), IF, IN}), "forxinxsifin");
  EXPECT_EQ(formatted_binding({FOR, IF, name("p")}), "forifp");
}

}  // namespace
}  // namespace quelm::format
