#pragma once
// Trees the parser never builds, for shapes the rules must still handle.

#include <initializer_list>
#include <string_view>
#include <utility>

#include "syntax/syntax_tree.hpp"
#include "tree/builder.hpp"

namespace formatter_test {

struct HandToken {
  quelm::syntax::SyntaxKind kind;
  std::string_view text;
};

// A ROOT holding a node of `kind` with these tokens, and that node.
inline quelm::syntax::SyntaxNode hand_built_node(quelm::syntax::SyntaxKind kind,
                                                 std::initializer_list<HandToken> tokens) {
  using quelm::syntax::raw_kind;
  quelm::tree::GreenBuilder builder;
  builder.start_node(raw_kind(quelm::syntax::SyntaxKind::ROOT));
  builder.start_node(raw_kind(kind));
  for (const HandToken& token : tokens) builder.token(raw_kind(token.kind), token.text);
  builder.finish_node();
  builder.finish_node();
  quelm::syntax::SyntaxNode root = quelm::tree::Node::new_root(builder.finish());
  return root.first_child();
}

}  // namespace formatter_test
