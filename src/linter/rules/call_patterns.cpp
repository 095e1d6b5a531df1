/*
 * Matches call nodes against the shapes that rules ask for and tells calls from method heads.
 * match_call has as_call_to check the callee and then lets plain_positional count the arguments;
 * match_dot_call shares only the counting. defined_function_name works from a definition to the
 * name it adds a method to, and inside_method_of applies it to the ancestors of a node. A shape
 * that does not fit yields an empty result.
 */
#include "linter/rules/call_patterns.hpp"

#include <optional>
#include <utility>

#include "linter/rules/call_arguments.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/kinds.hpp"

namespace quelm::linter::rules {

namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Plain positional arguments only: a keyword, a splat, an argument form left
// out or a `do` block changes what the call passes.
std::optional<std::vector<syntax::Expr>> plain_positional(const SyntaxNode& call, size_t count) {
  CallArguments arguments = collect_call_arguments(call, syntax::child_arg_list(call));
  // The count alone could mislead: `f(a, b...)` collects one positional argument yet may pass
  // more, so a match for count 1 has to be refused through the incomplete flag.
  if (arguments.positional.size() != count || !arguments.keywords.empty() || arguments.positional_incomplete ||
      arguments.keywords_incomplete || arguments.has_do_block)
    return std::nullopt;
  return std::move(arguments.positional);
}

}  // namespace

std::optional<syntax::CallExpr> as_call_to(const SyntaxNode& node, std::string_view name) {
  if (node.kind() != SyntaxKind::CALL_EXPR) return std::nullopt;
  std::optional<syntax::Expr> callee = syntax::child_expr(node);
  if (!callee || !callee->is<syntax::Name>()) return std::nullopt;
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(callee->syntax());
  // The climb that looks for a definition runs only once the name has matched.
  if (!ident || ident->text() != name || is_definition_signature(node)) return std::nullopt;
  return syntax::CallExpr::cast(node);
}

std::optional<MatchedCall> match_call(const SyntaxNode& node, std::string_view name, size_t count) {
  std::optional<syntax::CallExpr> call = as_call_to(node, name);
  if (!call) return std::nullopt;
  std::optional<std::vector<syntax::Expr>> positional = plain_positional(node, count);
  if (!positional) return std::nullopt;
  return MatchedCall{std::move(*call), std::move(*positional)};
}

std::optional<MatchedDotCall> match_dot_call(const SyntaxNode& node, size_t count) {
  if (node.kind() != SyntaxKind::DOT_CALL_EXPR) return std::nullopt;
  std::optional<syntax::Expr> callee = syntax::child_expr(node);
  if (!callee) return std::nullopt;
  std::optional<std::vector<syntax::Expr>> positional = plain_positional(node, count);
  if (!positional) return std::nullopt;
  return MatchedDotCall{std::move(*callee), node, std::move(*positional)};
}

bool is_definition_signature(const SyntaxNode& call) {
  // `climbed` trails one step behind `parent`, so the last test can ask whether the whole
  // signature, not just the call, is the left side. For `f(x)::T = 1` it ends on the
  // TYPE_ANNOTATION, which is the first child of the assignment.
  SyntaxNode climbed = call;
  SyntaxNode parent = call.parent();
  while (parent && (parent.kind() == SyntaxKind::TYPE_ANNOTATION || parent.kind() == SyntaxKind::WHERE_EXPR)) {
    climbed = parent;
    parent = parent.parent();
  }
  if (!parent) return false;
  if (parent.kind() == SyntaxKind::SIGNATURE) return true;
  return parent.kind() == SyntaxKind::ASSIGNMENT_EXPR && parent.first_child() == climbed;
}

bool is_short_function_def(const SyntaxNode& node) {
  if (node.kind() != SyntaxKind::ASSIGNMENT_EXPR || !syntax::child_token(node, SyntaxKind::EQ)) return false;
  SyntaxNode left = node.first_child();
  return left && semantic::is_call_signature(left);
}

namespace {

// The IDENT text of a NAME, or of the last name of a dotted callee
// (`Base.isempty`); empty otherwise.
std::string_view callee_last_name(const SyntaxNode& callee) {
  SyntaxNode name = callee;
  if (semantic::is_dot_access(callee)) name = callee.last_child();
  if (!name || name.kind() != SyntaxKind::NAME) return {};
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(name);
  return ident ? ident->text() : std::string_view{};
}

}  // namespace

std::string_view defined_function_name(const SyntaxNode& node) {
  SyntaxNode head;
  if (node.kind() == SyntaxKind::FUNCTION_DEF) {
    std::optional<SyntaxNode> signature = syntax::child_signature(node);
    if (signature) head = signature->first_child();
  } else if (is_short_function_def(node)) {
    head = node.first_child();
  }
  // Any other node, or a definition without a signature, leaves `head` null and so gives an empty
  // name.
  if (!head) return {};
  std::optional<SyntaxNode> core = semantic::split_signature(head).core;
  // Only a signature whose core is a CALL_EXPR has a callee to take the name from.
  if (!core || core->kind() != SyntaxKind::CALL_EXPR) return {};
  std::optional<syntax::Expr> callee = syntax::child_expr(*core);
  return callee ? callee_last_name(callee->syntax()) : std::string_view{};
}

bool inside_method_of(const SyntaxNode& node, std::string_view name) {
  for (const SyntaxNode& ancestor : node.ancestors()) {
    SyntaxKind kind = ancestor.kind();
    // An ancestor without a readable name, such as the plain assignment `y = 1`, gives an empty
    // string here. An empty `name` would match it, so callers must pass a real one.
    if ((kind == SyntaxKind::FUNCTION_DEF || kind == SyntaxKind::ASSIGNMENT_EXPR) &&
        defined_function_name(ancestor) == name)
      return true;
  }
  return false;
}

}  // namespace quelm::linter::rules
