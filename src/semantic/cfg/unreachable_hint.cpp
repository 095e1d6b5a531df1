// The may-close test of statements and statement lists, an over-estimate of
// what the lowering finds: every statement the lowering closes the flow with
// may close here, and a list whose lowering has a dead run has a statement
// after one that may close.

#include "semantic/cfg/unreachable_hint.hpp"

#include <optional>

#include "semantic/cfg/jumps.hpp"
#include "syntax/kinds.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using tree::GreenElementRef;
using tree::GreenNode;

namespace {

struct Facts {
  bool may_close = false;  // control may not go on after it
  bool may_hold_dead = false;
};

bool is(GreenElementRef element, SyntaxKind kind) { return element->kind == syntax::raw_kind(kind); }

const GreenNode* child_node(const GreenNode& node, SyntaxKind kind) {
  for (GreenElementRef child : node.children())
    if (is(child, kind)) return child->as_node();
  return nullptr;
}

Facts list_facts(const GreenNode* body);

// The facts of the BLOCK of `node`; an absent body never closes.
Facts body_facts(const GreenNode* node) { return node ? list_facts(child_node(*node, SyntaxKind::BLOCK)) : Facts{}; }

// `while true`, whatever its body holds: a `break` or a macro call may leave it.
bool is_while_true(const GreenNode& loop) {
  const GreenNode* condition = child_node(loop, SyntaxKind::CONDITION);
  if (!condition) return false;
  for (GreenElementRef child : condition->children()) {
    if (child->is_token) continue;
    return is(child, SyntaxKind::LITERAL) && has_child_token(*child->as_node(), SyntaxKind::TRUE_KW);
  }
  return false;
}

// The lowering takes the last `else` when there are several.
Facts if_facts(const GreenNode& if_expr) {
  Facts facts = body_facts(&if_expr);
  bool arms_close = facts.may_close;
  std::optional<bool> else_closes;
  for (GreenElementRef child : if_expr.children()) {
    if (!is(child, SyntaxKind::ELSEIF_CLAUSE) && !is(child, SyntaxKind::ELSE_CLAUSE)) continue;
    Facts clause = body_facts(child->as_node());
    facts.may_hold_dead = facts.may_hold_dead || clause.may_hold_dead;
    if (is(child, SyntaxKind::ELSE_CLAUSE))
      else_closes = clause.may_close;
    else
      arms_close = arms_close && clause.may_close;
  }
  facts.may_close = arms_close && else_closes.value_or(false);
  return facts;
}

// Without `finally` the flow closes when the try body and the catch body do;
// with it, when the finally body does.
Facts try_facts(const GreenNode& try_expr) {
  Facts body = body_facts(&try_expr);
  const GreenNode* catch_clause = child_node(try_expr, SyntaxKind::CATCH_CLAUSE);
  const GreenNode* finally_clause = child_node(try_expr, SyntaxKind::FINALLY_CLAUSE);
  Facts catch_body = body_facts(catch_clause);
  Facts finally_body = body_facts(finally_clause);
  Facts facts;
  facts.may_hold_dead = body.may_hold_dead || catch_body.may_hold_dead || finally_body.may_hold_dead;
  facts.may_close = finally_clause ? finally_body.may_close : body.may_close && (!catch_clause || catch_body.may_close);
  return facts;
}

Facts statement_facts(const GreenNode& node) {
  switch (syntax::syntax_kind_from_raw(node.kind)) {
    case SyntaxKind::BLOCK: return list_facts(&node);
    case SyntaxKind::BEGIN_EXPR:
    case SyntaxKind::LET_EXPR: return body_facts(&node);
    case SyntaxKind::IF_EXPR: return if_facts(node);
    case SyntaxKind::WHILE_EXPR: return {is_while_true(node), body_facts(&node).may_hold_dead};
    case SyntaxKind::FOR_EXPR: return {false, body_facts(&node).may_hold_dead};
    case SyntaxKind::TRY_EXPR: return try_facts(node);
    case SyntaxKind::RETURN_EXPR:
    case SyntaxKind::BREAK_EXPR:
    case SyntaxKind::CONTINUE_EXPR: return {true, false};
    case SyntaxKind::CALL_EXPR:
    case SyntaxKind::MACRO_CALL: return {classify_jump(node).has_value(), false};
    default: return {};
  }
}

// The statements are the children the lowering takes: no trivia, no `;`,
// no top-level line with a `;`.
Facts list_facts(const GreenNode* body) {
  Facts facts;
  if (!body) return facts;
  for (GreenElementRef child : body->children()) {
    SyntaxKind kind = syntax::syntax_kind_from_raw(child->kind);
    if (kind == SyntaxKind::TOPLEVEL_SEMICOLON || kind == SyntaxKind::SEMICOLON || syntax::is_trivia(kind)) continue;
    if (facts.may_close) return {true, true};
    if (child->is_token) continue;
    Facts statement = statement_facts(*child->as_node());
    if (statement.may_hold_dead) return {statement.may_close, true};
    facts.may_close = statement.may_close;
  }
  return facts;
}

}  // namespace

bool may_hold_unreachable(const GreenNode& body) { return list_facts(&body).may_hold_dead; }

}  // namespace quelm::semantic
