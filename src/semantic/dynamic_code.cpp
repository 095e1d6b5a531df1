/*
 * Detects `eval` and `include` use in two stages that must agree. A cheap test on green nodes
 * tells a walk whether a node is worth a handle, and the scan of that handle then sets the flags.
 * The test mirrors how the scan picks the macro's last segment or the callee, so a form taught to
 * the scan alone would be lost in walks that filter first. The flags gather over many nodes, so
 * the scan only ever raises them.
 */
#include "semantic/dynamic_code.hpp"

#include "semantic/include_calls.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxToken;

namespace {

bool is_ident(const SyntaxToken& token, std::string_view text) {
  return token && token.kind() == SyntaxKind::IDENT && token.text() == text;
}

bool is_ident(const std::optional<SyntaxToken>& token, std::string_view text) {
  return token && is_ident(*token, text);
}

void scan_macro_call(DynamicCodeFlags& flags, const syntax::SyntaxNode& call) {
  std::optional<syntax::SyntaxNode> macro_name = syntax::child_macro_name(call);
  if (macro_name && is_ident(syntax::last_name_segment(*macro_name), "eval")) flags.uses_eval = true;
}

void scan_call(DynamicCodeFlags& flags, const syntax::SyntaxNode& call) {
  std::optional<syntax::Expr> callee = syntax::child_expr(call);
  if (!callee) return;
  if (callee->is<syntax::Name>()) {
    std::optional<SyntaxToken> ident = syntax::ident_token(callee->syntax());
    if (is_ident(ident, "eval")) {
      flags.uses_eval = true;
    } else if (is_ident(ident, "include")) {
      // Whatever include_path_text rejects counts as dynamic, not just computed paths: `include(f,
      // "a.jl")` and a literal with an escape that does not decode both end up here.
      bool literal = include_path_text(call).has_value();
      // Or-assignment keeps what earlier nodes showed, so a file with one literal and one computed
      // include ends with both flags set.
      flags.has_include |= literal;
      flags.has_dynamic_include |= !literal;
    }
    return;
  }
  // Reached only for a callee that is not a plain name. For `Core.eval` the last token is `eval`,
  // which raises has_dynamic_include and leaves uses_eval alone.
  SyntaxToken last = callee->syntax().last_token();
  if (is_ident(last, "eval") || is_ident(last, "include")) flags.has_dynamic_include = true;
}

bool has_kind(tree::GreenElementRef element, SyntaxKind kind) { return element->kind == syntax::raw_kind(kind); }

bool is_green_ident(tree::GreenElementRef element, std::string_view text) {
  // The element may be null, because last_green_token returns null for a callee without text.
  const tree::GreenToken* token = element ? element->as_token() : nullptr;
  return token != nullptr && has_kind(token, SyntaxKind::IDENT) && token->text() == text;
}

bool is_eval_or_include(tree::GreenElementRef element) {
  return is_green_ident(element, "eval") || is_green_ident(element, "include");
}

// The last token below the node: tokens are never empty, so it lies in the
// last child that has text.
tree::GreenElementRef last_green_token(const tree::GreenNode& node) {
  const tree::GreenNode* current = &node;
  for (;;) {
    // Children of zero length are passed over from the right. Only the node given by the caller
    // can run out of children here, since each later node was chosen for having text.
    uint32_t index = current->child_count();
    while (index > 0 && current->child(index - 1)->text_len == 0) --index;
    if (index == 0) return nullptr;
    tree::GreenElementRef child = current->child(index - 1);
    if (child->is_token) return child;
    current = child->as_node();
  }
}

// `@eval` and `@Base.eval`: the last segment of the macro name.
bool may_be_eval_macro(const tree::GreenNode& call) {
  for (tree::GreenElementRef child : call.children()) {
    if (child->is_token || !has_kind(child, SyntaxKind::MACRO_NAME)) continue;
    std::span<const tree::GreenElementRef> parts = child->as_node()->children();
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
      // A dot ends the search as well as an identifier, so in an unfinished `@eval.` the segment
      // before the dot is not taken for the last one.
      if ((*part)->is_token && (has_kind(*part, SyntaxKind::IDENT) || has_kind(*part, SyntaxKind::DOT)))
        return is_green_ident(*part, "eval");
    }
    return false;
  }
  return false;
}

// The callee's identifier for a plain name, else its last token.
bool may_call_eval_or_include(const tree::GreenNode& call) {
  for (tree::GreenElementRef child : call.children()) {
    // The first child that is an expression is the callee, and the loop returns on it, so
    // arguments are never mistaken for it.
    if (child->is_token || syntax::Expr::expr_tag_of(child->kind) == syntax::typed_detail::NO_EXPR) continue;
    const tree::GreenNode& callee = *child->as_node();
    if (!has_kind(&callee, SyntaxKind::NAME)) return is_eval_or_include(last_green_token(callee));
    for (tree::GreenElementRef part : callee.children())
      if (part->is_token && has_kind(part, SyntaxKind::IDENT)) return is_eval_or_include(part);
    return false;
  }
  return false;
}

}  // namespace

bool may_show_dynamic_code(const tree::GreenNode& node) {
  if (has_kind(&node, SyntaxKind::MACRO_CALL)) return may_be_eval_macro(node);
  if (has_kind(&node, SyntaxKind::CALL_EXPR)) return may_call_eval_or_include(node);
  return false;
}

void scan_dynamic_code(DynamicCodeFlags& flags, const syntax::SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::MACRO_CALL: return scan_macro_call(flags, node);
    case SyntaxKind::CALL_EXPR: return scan_call(flags, node);
    default: return;
  }
}

}  // namespace quelm::semantic
