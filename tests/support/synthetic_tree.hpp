#pragma once
// Trees written by hand, for shapes the parser builds only rarely or never:
//
//   (IF_EXPR IF_KW:if (CONDITION (NAME IDENT:a)) (BLOCK) END_KW:end)
//
// A node is "(" KIND children ")", a token KIND:TEXT, where "_" in TEXT
// stands for a space. Offsets follow from the token texts.

#include <stdexcept>
#include <string>
#include <string_view>

#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"
#include "tree/builder.hpp"
#include "tree/cursor.hpp"

namespace synthetic {

inline quelm::syntax::SyntaxKind kind_named(std::string_view name) {
  for (uint16_t k = 0; k < quelm::syntax::SYNTAX_KIND_COUNT; ++k) {
    auto kind = quelm::syntax::syntax_kind_from_raw(k);
    if (quelm::syntax::kind_name(kind) == name) return kind;
  }
  throw std::invalid_argument("no kind " + std::string(name));
}

inline quelm::syntax::SyntaxNode tree(std::string_view spec) {
  quelm::tree::GreenBuilder builder;
  size_t i = 0;
  auto word = [&] {
    size_t start = i;
    while (i < spec.size() && spec[i] != ' ' && spec[i] != '(' && spec[i] != ')') ++i;
    return spec.substr(start, i - start);
  };
  while (i < spec.size()) {
    char c = spec[i];
    if (c == ' ') {
      ++i;
    } else if (c == '(') {
      ++i;
      builder.start_node(quelm::syntax::raw_kind(kind_named(word())));
    } else if (c == ')') {
      ++i;
      builder.finish_node();
    } else {
      std::string_view token = word();
      size_t colon = token.find(':');
      std::string text(token.substr(colon + 1));
      for (char& ch : text)
        if (ch == '_') ch = ' ';
      builder.token(quelm::syntax::raw_kind(kind_named(token.substr(0, colon))), text);
    }
  }
  return quelm::tree::Node::new_root(builder.finish());
}

}  // namespace synthetic
