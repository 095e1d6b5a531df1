/*
 * Finds the parts of a syntax construct by testing the direct children of one node and giving back
 * the match as a handle or a typed wrapper. Most lookups pass a small predicate to find_child,
 * which yields an index; a helper then turns that index into a node, token, Expr or OperatorToken,
 * or into an absent result. Lookups by position compare absolute ranges instead, and those for
 * operator names step down through parentheses and quotes. No state is kept between calls, so they
 * may be made in any order.
 */
#include "syntax/accessors.hpp"

#include <cstdint>

#include "syntax/lexer.hpp"

namespace quelm::syntax {

namespace {

// The lookups test the green children and make a handle only for the child
// they give back, so a walk over the children costs no handle per child.

using tree::GreenElementRef;

// Indices are signed 64-bit so that -1 fits beside the full uint32_t range. find_nth_child also
// counts on the value being -1: adding one gives 0, the first child.
constexpr int64_t NOT_FOUND = -1;

bool is_node_of_kind(GreenElementRef child, SyntaxKind kind) {
  return !child->is_token && child->kind == raw_kind(kind);
}
bool is_token_of_kind(GreenElementRef child, SyntaxKind kind) {
  return child->is_token && child->kind == raw_kind(kind);
}
// Decides from the kind alone, before a handle exists. It has to agree with Expr::cast, because
// expr_at casts the child found here.
bool is_expr(GreenElementRef child) {
  return !child->is_token && Expr::expr_tag_of(child->kind) != typed_detail::NO_EXPR;
}
bool is_operator(GreenElementRef child) {
  return child->is_token && OperatorToken::accepts(syntax_kind_from_raw(child->kind));
}

// The index of the first child of `node` at or after `from` that `accept` takes.
template <class Accept>
int64_t find_child(const SyntaxNode& node, uint32_t from, Accept accept) {
  const tree::GreenNode& green = node.green();
  // A `from` at or past the last child, or a node without children, runs no step and gives
  // NOT_FOUND.
  for (uint32_t i = from; i < green.child_count(); ++i)
    if (accept(green.child(i))) return i;
  return NOT_FOUND;
}

// The index of the n-th child (from 0) that `accept` takes.
template <class Accept>
int64_t find_nth_child(const SyntaxNode& node, uint32_t n, Accept accept) {
  int64_t index = NOT_FOUND;
  for (uint32_t k = 0; k <= n; ++k) {
    // Each round starts one past the previous match. With children `a`, space, `+`, space, `b` and
    // n = 1 under is_expr, the first round finds 0 and the second starts at 1 and finds 4.
    index = find_child(node, static_cast<uint32_t>(index + 1), accept);
    // Without this stop, the next round would start again at index 0 and could pass off the first
    // match as a later one.
    if (index == NOT_FOUND) break;
  }
  return index;
}

// The index must be a real one, of a child that is a node: the cast would turn NOT_FOUND into
// 4294967295.
SyntaxNode child_node_at(const SyntaxNode& node, int64_t index) {
  return tree::make_child(node, static_cast<uint32_t>(index)).as_node();
}

// `accept` must refuse tokens, since whatever it takes is read as a node.
template <class Accept>
std::optional<SyntaxNode> child_node(const SyntaxNode& node, Accept accept) {
  int64_t index = find_child(node, 0, accept);
  if (index == NOT_FOUND) return std::nullopt;
  return child_node_at(node, index);
}

std::optional<SyntaxNode> child_node_of_kind(const SyntaxNode& node, SyntaxKind kind) {
  return child_node(node, [kind](GreenElementRef child) { return is_node_of_kind(child, kind); });
}

// The counterpart for tokens: `accept` must refuse child nodes.
template <class Accept>
std::optional<SyntaxToken> child_token_if(const SyntaxNode& node, Accept accept) {
  int64_t index = find_child(node, 0, accept);
  if (index == NOT_FOUND) return std::nullopt;
  return tree::make_child(node, static_cast<uint32_t>(index)).as_token();
}

// Takes NOT_FOUND and passes it on as absent, so the result of a find can be handed over untested.
std::optional<Expr> expr_at(const SyntaxNode& node, int64_t index) {
  if (index == NOT_FOUND) return std::nullopt;
  return Expr::cast(child_node_at(node, index));
}

// The first child expression whose range in the file `accept` takes.
template <class Accept>
std::optional<Expr> child_expr_in(const SyntaxNode& node, Accept accept) {
  const tree::GreenNode& green = node.green();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    GreenElementRef child = green.child(i);
    if (!is_expr(child)) continue;
    // child_offset counts from the start of the parent, so the parent's own offset is added. In a
    // node at 10, a child at 3 of length 1 has the range 13 to 14.
    uint32_t start = node.offset() + green.child_offset(i);
    if (accept(tree::TextRange{start, start + child->text_len})) return expr_at(node, i);
  }
  return std::nullopt;
}

// Like expr_at, it lets NOT_FOUND through as absent; any other index must be that of a token.
std::optional<OperatorToken> operator_at(const SyntaxNode& node, int64_t index) {
  if (index == NOT_FOUND) return std::nullopt;
  return OperatorToken::cast(tree::make_child(node, static_cast<uint32_t>(index)).as_token());
}

}  // namespace

// ----- child expressions

std::optional<Expr> child_expr(const SyntaxNode& node) { return expr_at(node, find_child(node, 0, is_expr)); }

std::optional<Expr> second_child_expr(const SyntaxNode& node) {
  return expr_at(node, find_nth_child(node, 1, is_expr));
}

std::optional<Expr> third_child_expr(const SyntaxNode& node) { return expr_at(node, find_nth_child(node, 2, is_expr)); }

std::optional<Expr> child_expr_unparenthesized(const SyntaxNode& node) {
  std::optional<Expr> first = child_expr(node);
  if (first && first->tag() == ExprTag::ParenExpr) return child_expr(first->syntax());
  return first;
}

std::optional<SyntaxToken> child_name_ident(const SyntaxNode& node) {
  std::optional<Expr> first = child_expr(node);
  if (!first || first->tag() != ExprTag::Name) return std::nullopt;
  return ident_token(first->syntax());
}

// The view shows text held by the tree, so it must not be kept longer than the tree. The walk has
// to choose the same child as child_name_ident, or the cheap test and the full lookup would
// disagree.
std::string_view child_name_ident_text(const tree::GreenNode& node) {
  for (const tree::GreenElementRef child : node.children()) {
    const tree::GreenNode* green = child->as_node();
    if (green == nullptr || Expr::expr_tag_of(green->kind) == typed_detail::NO_EXPR) continue;
    // The first child expression settles the answer; going on to a later one would name an
    // argument instead of the callee.
    if (syntax_kind_from_raw(green->kind) != SyntaxKind::NAME) return {};
    for (const tree::GreenElementRef part : green->children()) {
      const tree::GreenToken* token = part->as_token();
      if (token != nullptr && syntax_kind_from_raw(token->kind) == SyntaxKind::IDENT) return token->text();
    }
    return {};
  }
  return {};
}

std::optional<Expr> expr_after_double_colon(const SyntaxNode& node) {
  std::optional<SyntaxToken> colons = child_token(node, SyntaxKind::COLON_COLON);
  if (!colons) return std::nullopt;
  uint32_t end = colons->range().end;
  // In `x::T` at offset 0 the colons cover 1 to 3 and `T` starts at 3, so touching the colons is
  // enough.
  return child_expr_in(node, [end](tree::TextRange range) { return range.start >= end; });
}

std::optional<Expr> expr_before_double_colon(const SyntaxNode& node) {
  std::optional<SyntaxToken> colons = child_token(node, SyntaxKind::COLON_COLON);
  if (!colons) return std::nullopt;
  uint32_t start = colons->range().start;
  // In `x::T`, `x` ends at 1, where the colons start, and is taken. In `::T`, `T` ends at 3, past
  // the colons' start at 0, and is refused.
  return child_expr_in(node, [start](tree::TextRange range) { return range.end <= start; });
}

// ----- child nodes of one kind

std::optional<SyntaxNode> child_arg_list(const SyntaxNode& node) {
  return child_node_of_kind(node, SyntaxKind::ARG_LIST);
}
std::optional<SyntaxNode> child_condition(const SyntaxNode& node) {
  return child_node_of_kind(node, SyntaxKind::CONDITION);
}
std::optional<SyntaxNode> child_name(const SyntaxNode& node) { return child_node_of_kind(node, SyntaxKind::NAME); }
std::optional<SyntaxNode> child_block(const SyntaxNode& node) { return child_node_of_kind(node, SyntaxKind::BLOCK); }
std::optional<SyntaxNode> child_signature(const SyntaxNode& node) {
  return child_node_of_kind(node, SyntaxKind::SIGNATURE);
}
std::optional<SyntaxNode> child_else_clause(const SyntaxNode& node) {
  return child_node_of_kind(node, SyntaxKind::ELSE_CLAUSE);
}

std::optional<SyntaxNode> child_string_literal(const SyntaxNode& node) {
  return child_node_of_kind(node, SyntaxKind::STRING_LITERAL);
}

std::optional<SyntaxNode> second_child_node(const SyntaxNode& node) {
  int64_t second = find_nth_child(node, 1, [](GreenElementRef child) { return !child->is_token; });
  if (second == NOT_FOUND) return std::nullopt;
  return child_node_at(node, second);
}

std::optional<SyntaxNode> child_macro_name(const SyntaxNode& node) {
  return child_node_of_kind(node, SyntaxKind::MACRO_NAME);
}

// ----- child tokens

std::optional<SyntaxToken> ident_token(const SyntaxNode& node) { return child_token(node, SyntaxKind::IDENT); }

std::optional<SyntaxToken> child_token(const SyntaxNode& node, SyntaxKind kind) {
  return child_token_if(node, [kind](GreenElementRef child) { return is_token_of_kind(child, kind); });
}

std::optional<OperatorToken> operator_token(const SyntaxNode& node) {
  return operator_at(node, find_child(node, 0, is_operator));
}

// Tokens before the first child node are ignored, so a prefix operator is not reported. The token
// found is not tested for being an operator: its kind is given whatever it is.
std::optional<SyntaxKind> operator_kind_after_first_operand(const SyntaxNode& node) {
  bool after_operand = false;
  for (GreenElementRef child : node.green().children()) {
    if (!child->is_token) {
      after_operand = true;
      continue;
    }
    SyntaxKind kind = syntax_kind_from_raw(child->kind);
    if (after_operand && !is_trivia(kind)) return kind;
  }
  return std::nullopt;
}

std::optional<SyntaxToken> isa_or_in_token(const SyntaxNode& node) {
  return child_token_if(node, [](GreenElementRef child) {
    // Both words are plain IDENT tokens in the tree, so only the text tells them apart. An IDENT
    // with other text is passed over and the search goes on.
    if (!is_token_of_kind(child, SyntaxKind::IDENT)) return false;
    std::string_view text = child->as_token()->text();
    return text == "isa" || text == "in";
  });
}

std::optional<SyntaxToken> bool_token(const Literal& literal) {
  std::optional<SyntaxToken> token = child_token(literal.syntax(), SyntaxKind::TRUE_KW);
  return token ? token : child_token(literal.syntax(), SyntaxKind::FALSE_KW);
}

std::optional<SyntaxToken> number_token(const Literal& literal) {
  return child_token_if(literal.syntax(), [](GreenElementRef child) {
    if (!child->is_token) return false;
    switch (syntax_kind_from_raw(child->kind)) {
      case SyntaxKind::INTEGER:
      case SyntaxKind::BIN_INT:
      case SyntaxKind::OCT_INT:
      case SyntaxKind::HEX_INT:
      case SyntaxKind::FLOAT:
      case SyntaxKind::FLOAT32: return true;
      default: return false;
    }
  });
}

std::optional<SyntaxToken> last_name_segment(const SyntaxNode& node) {
  const tree::GreenNode& green = node.green();
  // The test comes before the decrement, so the unsigned index runs from the last child down to 0
  // and does not wrap. With three children it takes 2, 1, 0; with none the body is not entered.
  for (uint32_t i = green.child_count(); i-- > 0;) {
    GreenElementRef child = green.child(i);
    if (is_token_of_kind(child, SyntaxKind::IDENT) || is_token_of_kind(child, SyntaxKind::DOT))
      return tree::make_child(node, i).as_token();
  }
  return std::nullopt;
}

std::vector<SyntaxNode> macro_call_arguments(const SyntaxNode& node) {
  std::vector<SyntaxNode> arguments;
  for (const SyntaxNode& child : node.children()) {
    switch (child.kind()) {
      case SyntaxKind::MACRO_NAME: break;
      case SyntaxKind::ARG_LIST:
        for (const SyntaxNode& item : child.children()) {
          if (item.kind() != SyntaxKind::ARG) {
            arguments.push_back(item);
            continue;
          }
          // An ARG without child nodes adds nothing, so the result can be shorter than the
          // argument list.
          for (const SyntaxNode& part : item.children()) arguments.push_back(part);
        }
        break;
      default: arguments.push_back(child);
    }
  }
  return arguments;
}

// ----- operators

namespace {

// Of a QUOTE_SYM: the first operator token after the quoting colon (`:!=`),
// or the operator of a PAREN_EXPR there (`:(==)`).
std::optional<OperatorToken> quoted_operator_token(const SyntaxNode& quote) {
  bool after_colon = false;
  // The predicate carries state: it relies on find_child asking about each child once and in
  // order. For `:!=` the colon is refused but sets the flag, then `!=` is taken. The flag also
  // keeps the quoting colon from being taken as the operator itself.
  int64_t index = find_child(quote, 0, [&](GreenElementRef child) {
    if (!child->is_token) return is_node_of_kind(child, SyntaxKind::PAREN_EXPR);
    if (after_colon) return is_operator(child);
    after_colon = child->kind == raw_kind(SyntaxKind::COLON);
    return false;
  });
  if (index == NOT_FOUND) return std::nullopt;
  if (quote.green().child(static_cast<uint32_t>(index))->is_token) return operator_at(quote, index);
  return parenthesized_operator_token(child_node_at(quote, index));
}

}  // namespace

std::optional<OperatorToken> defined_operator_token(const SyntaxNode& call) {
  // Stopping at the first node matters as much as finding an operator: in `f(a)` the callee ends
  // the search, so no operator further on can be mistaken for the name being defined.
  int64_t index = find_child(call, 0, [](GreenElementRef child) { return !child->is_token || is_operator(child); });
  if (index == NOT_FOUND) return std::nullopt;
  if (call.green().child(static_cast<uint32_t>(index))->is_token) return operator_at(call, index);
  SyntaxNode callee = child_node_at(call, index);
  switch (callee.kind()) {
    case SyntaxKind::PAREN_EXPR: return parenthesized_operator_token(callee);
    case SyntaxKind::BINARY_EXPR: {
      // The last child node is the right side of the dot. For `Base.:!=` it is the QUOTE_SYM; for
      // `a.b` it is something else, and the call defines no operator.
      SyntaxNode last = callee.last_child();
      if (!last || last.kind() != SyntaxKind::QUOTE_SYM) return std::nullopt;
      return quoted_operator_token(last);
    }
    default: return std::nullopt;
  }
}

std::optional<OperatorToken> parenthesized_operator_token(const SyntaxNode& paren) {
  const tree::GreenNode& green = paren.green();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    GreenElementRef child = green.child(i);
    if (is_operator(child)) return operator_at(paren, i);
    if (!is_node_of_kind(child, SyntaxKind::OPERATOR_ATOM)) continue;
    SyntaxNode atom = child_node_at(paren, i);
    // An atom without an operator token does not end the search. Other child nodes are not
    // entered, a nested PAREN_EXPR included.
    if (std::optional<OperatorToken> token = operator_token(atom)) return token;
  }
  return std::nullopt;
}

bool is_comparison_operator(const SyntaxNode& node) {
  // Asked first because these words are IDENT tokens, which the operator lookup does not look for
  // by text. The node must be a binary form: any node with a direct IDENT child reading `in` would
  // pass.
  if (isa_or_in_token(node)) return true;
  std::optional<OperatorToken> op = operator_token(node);
  if (!op) return false;
  std::vector<LexToken> lexed = lex(op->syntax().text());
  // Text that lexes to no token or to several is not a comparison; this also guards the read of
  // the first element.
  if (lexed.size() != 1) return false;
  // Dotted forms have kinds of their own and are listed one by one. A comparison kind added to the
  // lexer must be added here too, or it falls to the default and counts as no comparison.
  switch (lexed[0].kind) {
    case TokenKind::EQ_EQ:
    case TokenKind::NOT_EQ:
    case TokenKind::EQ_EQ_EQ:
    case TokenKind::NOT_EQ_EQ:
    case TokenKind::LT:
    case TokenKind::LE:
    case TokenKind::GT:
    case TokenKind::GE:
    case TokenKind::SUBTYPE:
    case TokenKind::SUPERTYPE:
    case TokenKind::DOT_EQ_EQ:
    case TokenKind::DOT_NOT_EQ:
    case TokenKind::DOT_EQ_EQ_EQ:
    case TokenKind::DOT_NOT_EQ_EQ:
    case TokenKind::DOT_LT:
    case TokenKind::DOT_LE:
    case TokenKind::DOT_GT:
    case TokenKind::DOT_GE:
    case TokenKind::DOT_SUBTYPE:
    case TokenKind::DOT_SUPERTYPE:
    case TokenKind::UNICODE_COMPARISON_OP: return true;
    default: return false;
  }
}

// ----- small reads

std::string token_text_compact(const SyntaxToken& token) { return std::string(token.text()); }

}  // namespace quelm::syntax
