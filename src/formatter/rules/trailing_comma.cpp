#include "formatter/rules/call_rules.hpp"
#include "formatter/rules/list_rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// The statements that take everything up to the end of their line (an
// import's list of names among them), and the generator, which a comma
// would turn into a tuple of a generator.
bool takes_a_comma(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::IMPORT_STMT:
    case SyntaxKind::USING_STMT:
    case SyntaxKind::EXPORT_STMT:
    case SyntaxKind::PUBLIC_STMT:
    case SyntaxKind::RETURN_EXPR:
    case SyntaxKind::BREAK_EXPR:
    case SyntaxKind::CONTINUE_EXPR:
    case SyntaxKind::CONST_STMT:
    case SyntaxKind::GLOBAL_STMT:
    case SyntaxKind::LOCAL_STMT:
    case SyntaxKind::GENERATOR: return true;
    default: return false;
  }
}

// Whether the node's last token, trivia and comments aside, closes it:
// `g(x)`, `[1]`, `begin ... end`.
bool ends_in_its_own_closer(const SyntaxNode& node) {
  for (SyntaxElement child = node.last_child_or_token(); child; child = child.prev_sibling_or_token()) {
    if (child.is_node()) continue;
    switch (child.kind()) {
      case SyntaxKind::WHITESPACE:
      case SyntaxKind::NEWLINE:
      case SyntaxKind::COMMENT:
      case SyntaxKind::BLOCK_COMMENT: continue;
      case SyntaxKind::RPAREN:
      case SyntaxKind::RBRACKET:
      case SyntaxKind::RBRACE:
      case SyntaxKind::END_KW: return true;
      default: return false;
    }
  }
  return false;
}

// On the rightmost path down from an item, where a construct was left
// open: a block reached there has no `end` after it, and junk the parser
// could not place ends what it could not close.
bool opens_no_further(SyntaxKind kind) { return kind == SyntaxKind::BLOCK || kind == SyntaxKind::ERROR; }

// The operator kinds that may be called as `+(x,)`: every operator but
// "...", "?" and "'".
bool is_callable_operator(SyntaxKind kind) {
  syntax::KindClass kind_class = syntax::kind_class(kind);
  if (kind_class == syntax::KindClass::UnicodeOperator) return true;
  return kind_class == syntax::KindClass::Operator && kind != SyntaxKind::DOT_DOT_DOT && kind != SyntaxKind::QUESTION &&
         kind != SyntaxKind::TRANSPOSE;
}

}  // namespace

bool ends_open(const SyntaxNode& node) {
  for (SyntaxNode current = node; current; current = current.last_child()) {
    if (opens_no_further(current.kind())) return true;
    if (ends_in_its_own_closer(current)) return false;
  }
  return false;
}

bool forbids_trailing_comma(const SyntaxNode& node) {
  std::optional<SyntaxNode> last = last_argument(node);
  if (!last) return false;
  // Down the rightmost path, a loop: `f(a, b + c + ... + @m x)` nests as
  // deep as it is long.
  SyntaxNode current = *last;
  while (true) {
    if (current.kind() == SyntaxKind::MACRO_CALL && macro_call_takes_a_comma(current)) return true;
    // A construct left open (`f(begin x`, `f(module x`) would take the comma in.
    if (takes_a_comma(current.kind()) || opens_no_further(current.kind())) return true;
    if (ends_in_its_own_closer(current)) return false;
    current = current.last_child();
    if (!current) return false;
  }
}

bool operator_call_keeps_comma(const SyntaxNode& list, size_t count, bool trailing_comma) {
  if (count != 1 || !trailing_comma) return false;
  SyntaxNode call = list.parent();
  if (!call || call.kind() != SyntaxKind::CALL_EXPR || call.child_count() != 2) return false;
  SyntaxElement first = call.first_child_or_token();
  SyntaxElement second = call.last_child_or_token();
  return first.is_token() && is_callable_operator(first.kind()) && second.is_node() && second.as_node() == list;
}

Doc trailing_comma_doc(FormatContext& context, const SyntaxNode& node, bool force) {
  if (force) return context.arena.text(",");
  if (forbids_trailing_comma(node)) return DocArena::EMPTY;
  return context.arena.if_break(",", "");
}

}  // namespace quelm::format
