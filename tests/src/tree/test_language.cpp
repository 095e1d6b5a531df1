/*
 * Turns the bracket notation into a green tree by driving a builder word by word. build_tree works
 * on the caller's builder, so that several builds can go through one, while parse_tree uses a
 * fresh builder and wraps the result in a red root. An unknown kind name or letter throws.
 */
#include "test_language.hpp"

#include <sstream>
#include <stdexcept>

using namespace quelm::tree;

namespace {

TK token_kind(const std::string& name) {
  static const std::pair<const char*, TK> names[] = {{"IDENT", TK::IDENT},   {"WS", TK::WS},
                                                     {"LPAREN", TK::LPAREN}, {"RPAREN", TK::RPAREN},
                                                     {"COMMA", TK::COMMA},   {"NUMBER", TK::NUMBER}};
  for (auto& [text, kind] : names)
    if (name == text) return kind;
  throw std::invalid_argument("unknown token kind " + name);
}

TK node_kind(char letter) {
  switch (letter) {
    case 'L': return TK::LIST;
    case 'C': return TK::CALL;
    case 'E': return TK::EMPTY;
  }
  throw std::invalid_argument("unknown node kind");
}

}  // namespace

GreenNodePtr build_tree(GreenBuilder& builder, const std::string& notation) {
  // Everything is put inside a ROOT node, so "(L IDENT:x )" gives a root whose only child is the
  // list.
  builder.start_node(raw(TK::ROOT));
  std::istringstream in(notation);
  std::string word;
  while (in >> word) {
    if (word == "(") continue;
    if (word[0] == '(') {
      builder.start_node(raw(node_kind(word[1])));
    } else if (word == ")") {
      builder.finish_node();
    } else {
      auto colon = word.find(':');
      std::string text = word.substr(colon + 1);
      // Words are split at whitespace, so a text cannot contain a space; a lone underscore stands
      // for one.
      if (text == "_") text.assign(1, ' ');
      builder.token(raw(token_kind(word.substr(0, colon))), text);
    }
  }
  builder.finish_node();
  return builder.finish();
}

TNode parse_tree(const std::string& notation) {
  GreenBuilder builder;
  return Node::new_root(build_tree(builder, notation));
}
