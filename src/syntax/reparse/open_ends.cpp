// Whether top-level children reach beyond themselves: a literal the parser
// gave up on may leave the lexer inside it, and an unclosed bracket makes
// the grammar look for its closer, or for a comma, to the end of the text:
//
//   x = "$(a           the next lines are lexed inside the interpolation
//   !((a)end           a "," anywhere after this makes `!(` a call

#include <algorithm>
#include <vector>

#include "syntax/reparse/reparse_parts.hpp"

namespace quelm::syntax {

namespace {

using K = SyntaxKind;
using tree::GreenElementRef;
using tree::GreenNode;

bool is_bracket(K kind) {
  return kind == K::LPAREN || kind == K::RPAREN || kind == K::LBRACKET || kind == K::RBRACKET || kind == K::LBRACE ||
         kind == K::RBRACE;
}

// Whether a top-level child is closed in itself: every literal it opens is
// closed, and (when asked) its brackets pair up.
bool is_closed_in_itself(GreenElementRef element, bool with_brackets) {
  const GreenNode* top = element->as_node();
  if (!top) return true;
  struct Level {
    const GreenNode* node;
    uint32_t next;
    bool open;  // a literal delimiter of this node is open
  };
  std::vector<Level> levels{{top, 0, false}};
  std::vector<K> brackets;
  while (!levels.empty()) {
    Level& level = levels.back();
    K kind = syntax_kind_from_raw(level.node->kind);
    if (level.next == level.node->child_count()) {
      if (level.open) return false;
      levels.pop_back();
      continue;
    }
    GreenElementRef child = level.node->child(level.next++);
    if (const GreenNode* inner = child->as_node()) {
      levels.push_back({inner, 0, false});
      continue;
    }
    K token = syntax_kind_from_raw(child->kind);
    if (!with_brackets && is_bracket(token)) continue;
    switch (token) {
      case K::STRING_DELIM_OPEN:
      case K::CMD_DELIM_OPEN:
        if (level.open || (kind != K::STRING_LITERAL && kind != K::CMD_LITERAL && kind != K::NONSTANDARD_IDENTIFIER))
          return false;
        level.open = true;
        break;
      case K::STRING_DELIM_CLOSE:
      case K::CMD_DELIM_CLOSE: level.open = false; break;
      case K::LPAREN: brackets.push_back(K::RPAREN); break;
      case K::LBRACKET: brackets.push_back(K::RBRACKET); break;
      case K::LBRACE: brackets.push_back(K::RBRACE); break;
      case K::RPAREN:
      case K::RBRACKET:
      case K::RBRACE:
        if (brackets.empty() || brackets.back() != token) return false;
        brackets.pop_back();
        break;
      default: break;
    }
  }
  return brackets.empty();
}

}  // namespace

bool closed_before(const GreenNode& root, std::span<const ParseError> errors, uint32_t limit, uint32_t loose) {
  uint32_t checked_to = 0;  // children below this index are known closed
  for (const ParseError& e : errors) {
    if (e.start >= limit) continue;
    uint32_t from = root.child_index_at(e.start);
    if (from == root.child_count()) continue;
    if (from > 0 && root.child_offset(from) == e.start) --from;
    uint32_t to = root.child_index_at(std::min(e.end, limit));
    for (uint32_t i = std::max(from, checked_to); i <= to && i < root.child_count(); ++i)
      if (!is_closed_in_itself(root.child(i), i < loose)) return false;
    checked_to = std::max(checked_to, to + 1);
  }
  return true;
}

}  // namespace quelm::syntax
