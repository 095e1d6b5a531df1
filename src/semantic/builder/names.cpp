// Names, member accesses, assignment classes, block-macro bodies and
// identifier ends.

#include <algorithm>

#include "common/utf8.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::semantic {

using syntax::Expr;
using syntax::SyntaxKind;

std::optional<SyntaxToken> name_token(const SyntaxNode& node) {
  if (node.kind() != SyntaxKind::NAME) return std::nullopt;
  return syntax::ident_token(node);
}

std::optional<SyntaxToken> first_name_token(const SyntaxNode& node) {
  auto walk = node.preorder();
  while (walk.advance()) {
    const auto& event = walk.current();
    if (event.kind != tree::WalkKind::Enter || event.item.kind() != SyntaxKind::NAME) continue;
    if (auto ident = name_token(event.item)) return ident;
    walk.skip_subtree();
  }
  return std::nullopt;
}

std::optional<SyntaxToken> macro_name_ident(const SyntaxNode& macro_name) {
  const tree::GreenNode& green = macro_name.green();
  for (uint32_t i = green.child_count(); i-- > 0;) {
    tree::GreenElementRef child = green.child(i);
    if (child->is_token && child->kind == syntax::raw_kind(SyntaxKind::IDENT))
      return tree::make_child(macro_name, i).as_token();
  }
  return std::nullopt;
}

bool is_dot_access(const SyntaxNode& node) {
  return node.kind() == SyntaxKind::BINARY_EXPR && syntax::child_token(node, SyntaxKind::DOT).has_value();
}

std::optional<DottedNamePath> dotted_name_path(const SyntaxNode& node) {
  if (!is_dot_access(node)) return std::nullopt;
  std::vector<Name> segments;
  SyntaxNode access = node;
  for (;;) {
    SyntaxNode left = access.first_child();
    SyntaxNode right_side = left ? left.next_sibling() : SyntaxNode();
    std::optional<SyntaxToken> right = right_side ? name_token(right_side) : std::nullopt;
    if (!right) return std::nullopt;
    segments.emplace_back(right->text());
    if (is_dot_access(left)) {
      access = std::move(left);
      continue;
    }
    std::optional<SyntaxToken> head = name_token(left);
    if (!head) return std::nullopt;
    segments.emplace_back(head->text());
    std::reverse(segments.begin(), segments.end());
    return DottedNamePath{std::move(segments), std::move(left)};
  }
}

namespace {

constexpr bool kind_within(SyntaxKind kind, SyntaxKind first, SyntaxKind last) {
  return syntax::raw_kind(first) <= syntax::raw_kind(kind) && syntax::raw_kind(kind) <= syntax::raw_kind(last);
}

// The class of one token, or none for a token that is no assignment operator.
std::optional<AssignmentOperatorClass> operator_class(SyntaxKind kind) {
  if (kind == SyntaxKind::EQ || kind == SyntaxKind::COLON_EQ || kind == SyntaxKind::UNICODE_ASSIGN_OP)
    return AssignmentOperatorClass::Plain;
  if (kind_within(kind, SyntaxKind::PLUS_EQ, SyntaxKind::XOR_EQ)) return AssignmentOperatorClass::Updating;
  if (kind == SyntaxKind::DOT_EQ || kind_within(kind, SyntaxKind::DOT_PLUS_EQ, SyntaxKind::DOT_XOR_EQ))
    return AssignmentOperatorClass::DottedUpdating;
  return std::nullopt;
}

}  // namespace

AssignmentOperatorClass assignment_operator_class(const SyntaxNode& node) {
  const tree::GreenNode& green = node.green();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    tree::GreenElementRef child = green.child(i);
    if (!child->is_token) continue;
    if (auto found = operator_class(syntax::syntax_kind_from_raw(child->kind))) return *found;
  }
  return AssignmentOperatorClass::Plain;
}

bool is_plain_name_assignment(const SyntaxNode& node) {
  if (node.kind() != SyntaxKind::ASSIGNMENT_EXPR) return false;
  if (assignment_operator_class(node) != AssignmentOperatorClass::Plain) return false;
  SyntaxNode target = node.first_child();
  return target && target.kind() == SyntaxKind::NAME;
}

namespace {

// A macro call's arguments: the expression of each ARG of its argument list
// (`@m(a, b)`), or else its own child expressions (`@m a b`).
std::vector<Expr> macro_arguments(const SyntaxNode& call) {
  std::vector<Expr> arguments;
  if (std::optional<SyntaxNode> list = syntax::child_arg_list(call)) {
    for (const SyntaxNode& arg : syntax::arg_children(*list))
      if (std::optional<Expr> expr = syntax::child_expr(arg)) arguments.push_back(std::move(*expr));
    return arguments;
  }
  for (const SyntaxNode& child : call.children())
    if (std::optional<Expr> expr = Expr::cast(child)) arguments.push_back(std::move(*expr));
  return arguments;
}

bool is_block_body(const Expr& expr) {
  return expr.is<syntax::CallExpr>() || expr.is<syntax::BeginExpr>() || expr.is<syntax::ForExpr>() ||
         expr.is<syntax::LetExpr>();
}

}  // namespace

std::optional<MacroBody> split_macro_body(const SyntaxNode& call) {
  std::vector<Expr> arguments = macro_arguments(call);
  if (arguments.empty() || !is_block_body(arguments.back())) return std::nullopt;
  Expr body = std::move(arguments.back());
  arguments.pop_back();
  return MacroBody{std::move(arguments), std::move(body)};
}

uint32_t identifier_end(std::string_view text, uint32_t position) {
  auto size = static_cast<uint32_t>(text.size());
  if (position >= size) return size;
  uint32_t end = position + utf8::char_length_or_one(text, position);
  while (end < size) {
    utf8::Decoded next = utf8::decode(text, end);
    if (next.length == 0 || !syntax::is_identifier_char(next.code_point)) break;
    end += next.length;
  }
  return std::min(end, size);
}

}  // namespace quelm::semantic
