// Guarded jumps, `if` chains, loops and `try`.

#include "semantic/cfg/lowering.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// `x > 0 || return`: a branch to a block holding the jump and to a block
// where control goes on.
FlowEnd lower_guarded_jump(CfgBuilder& builder, GreenSpot binary, uint32_t current, const LoopContext& loop) {
  std::optional<GuardedJump> guarded = conditional_jump(binary);
  std::optional<JumpEdge> edge = guarded ? jump_edge(builder, guarded->jump, loop) : std::nullopt;
  if (!edge) return {true, current};
  uint32_t jump = new_block(builder);
  uint32_t rest = new_block(builder);
  set_branch(builder, current, jump, rest);
  append_range(builder, jump, guarded->node.range());
  set_edge(builder, jump, *edge);
  return {true, rest};
}

GreenSpot child_block(GreenSpot node) { return child_node_of_kind(node, SyntaxKind::BLOCK); }

// An `if` with its `elseif` clauses: each clause body (absent ones are
// empty) and the `else` body when there is an `else`. Conditions are not
// evaluated: `if true` still branches both ways. Each clause but the last
// branches to its body and to the rest of the chain; the ends are joined
// from the last clause back to the first.
FlowEnd lower_if_chain(CfgBuilder& builder, GreenSpot if_expr, uint32_t current, const LoopContext& loop) {
  const tree::GreenNode& green = if_expr.node();
  uint32_t elseifs = 0;
  bool has_else = false;
  GreenSpot else_body;
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    GreenSpot child = if_expr.child(i);
    if (child.is(SyntaxKind::ELSEIF_CLAUSE)) {
      ++elseifs;
    } else if (child.is(SyntaxKind::ELSE_CLAUSE)) {
      has_else = true;
      else_body = child_block(child);
    }
  }
  const size_t first_end = builder.clause_ends.size();
  GreenSpot clause = child_block(if_expr);
  uint32_t next_child = 0;
  for (uint32_t k = 0; k < elseifs; ++k) {
    uint32_t then_entry = new_block(builder);
    FlowEnd then_end = lower_statement(builder, clause, then_entry, loop);
    builder.clause_ends.push_back(then_end);
    uint32_t rest = new_block(builder);
    set_branch(builder, current, then_entry, rest);
    current = rest;
    while (!if_expr.child(next_child).is(SyntaxKind::ELSEIF_CLAUSE)) ++next_child;
    clause = child_block(if_expr.child(next_child++));
  }
  uint32_t then_entry = new_block(builder);
  FlowEnd then_end = lower_statement(builder, clause, then_entry, loop);
  uint32_t otherwise = new_block(builder);
  set_branch(builder, current, then_entry, otherwise);
  FlowEnd end{true, otherwise};
  if (has_else) {
    FlowEnd ends[] = {then_end, lower_statement(builder, else_body, otherwise, loop)};
    end = join_blocks(builder, ends);
  } else if (then_end.open) {
    set_jump(builder, then_end.block, otherwise);
  }
  for (size_t k = builder.clause_ends.size(); k-- > first_end;) {
    FlowEnd ends[] = {builder.clause_ends[k], end};
    end = join_blocks(builder, ends);
  }
  builder.clause_ends.resize(first_end);
  return end;
}

// `while true` with no `@goto` or `@label` in its body (outside nested
// definitions): only a `break` leaves it. Any other macro call is an
// ordinary statement here, as everywhere else in the lowering.
bool is_endless_loop(GreenSpot loop, GreenSpot body) {
  if (!loop.is(SyntaxKind::WHILE_EXPR)) return false;
  GreenSpot condition = child_node_of_kind(loop, SyntaxKind::CONDITION);
  if (!condition) return false;
  const tree::GreenNode* first = nullptr;
  for (tree::GreenElementRef child : condition.node().children()) {
    if (child->is_token) continue;
    first = child->as_node();
    break;
  }
  if (first == nullptr || first->kind != syntax::raw_kind(SyntaxKind::LITERAL)) return false;
  if (!has_child_token(*first, SyntaxKind::TRUE_KW)) return false;
  return !body || !has_goto_or_label(body.node());
}

FlowEnd lower_loop(CfgBuilder& builder, GreenSpot loop, uint32_t current) {
  GreenSpot body = child_block(loop);
  bool endless = is_endless_loop(loop, body);
  uint32_t header = new_block(builder);
  uint32_t exit = new_block(builder);
  uint32_t entry = new_block(builder);
  set_jump(builder, current, header);
  if (endless)
    set_jump(builder, header, entry);
  else
    set_branch(builder, header, entry, exit);
  FlowEnd body_end = lower_statement(builder, body, entry, LoopContext{true, header, exit});
  if (body_end.open) set_jump(builder, body_end.block, header);
  if (endless && !builder.targeted[exit]) {
    builder.blocks[exit].terminator = TerminatorKind::Unreachable;
    return {false, exit};
  }
  return {true, exit};
}

// The try body runs first; control may pass to the `catch` body, and from
// either to the `finally` body. With both clauses a dispatch block branches
// to the two.
FlowEnd lower_try(CfgBuilder& builder, GreenSpot try_expr, uint32_t current, const LoopContext& loop) {
  GreenSpot catch_clause = child_node_of_kind(try_expr, SyntaxKind::CATCH_CLAUSE);
  GreenSpot finally_clause = child_node_of_kind(try_expr, SyntaxKind::FINALLY_CLAUSE);
  bool has_catch = static_cast<bool>(catch_clause);
  bool has_finally = static_cast<bool>(finally_clause);
  uint32_t try_entry = new_block(builder);
  uint32_t catch_entry = has_catch ? new_block(builder) : 0;
  uint32_t finally_entry = has_finally ? new_block(builder) : 0;
  if (has_catch && has_finally) {
    uint32_t dispatch = new_block(builder);
    set_branch(builder, current, try_entry, dispatch);
    set_branch(builder, dispatch, catch_entry, finally_entry);
  } else if (has_catch || has_finally) {
    set_branch(builder, current, try_entry, has_catch ? catch_entry : finally_entry);
  } else {
    set_jump(builder, current, try_entry);
  }
  FlowEnd ends[2] = {lower_statement(builder, child_block(try_expr), try_entry, loop)};
  size_t count = 1;
  if (has_catch) ends[count++] = lower_statement(builder, child_block(catch_clause), catch_entry, loop);
  if (!has_finally) return join_blocks(builder, std::span(ends, count));
  for (size_t i = 0; i < count; ++i)
    if (ends[i].open) set_jump(builder, ends[i].block, finally_entry);
  FlowEnd finally_end[] = {lower_statement(builder, child_block(finally_clause), finally_entry, loop)};
  return join_blocks(builder, finally_end);
}

}  // namespace

FlowEnd lower_compound(CfgBuilder& builder, GreenSpot node, uint32_t current, const LoopContext& loop) {
  switch (node.kind()) {
    case SyntaxKind::BINARY_EXPR: return lower_guarded_jump(builder, node, current, loop);
    case SyntaxKind::IF_EXPR: return lower_if_chain(builder, node, current, loop);
    case SyntaxKind::WHILE_EXPR:
    case SyntaxKind::FOR_EXPR: return lower_loop(builder, node, current);
    case SyntaxKind::TRY_EXPR: return lower_try(builder, node, current, loop);
    default: return {true, current};
  }
}

}  // namespace quelm::semantic
