// Guarded jumps, `if` chains, loops and `try`.

#include "semantic/cfg/lowering.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// `x > 0 || return`: a branch to a block holding the jump and to a block
// where control goes on.
FlowEnd lower_guarded_jump(CfgBuilder& builder, const SyntaxNode& binary, uint32_t current, const LoopContext& loop) {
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

IfChain if_chain_of(const SyntaxNode& if_expr) {
  IfChain chain;
  chain.clauses.push_back(syntax::child_block(if_expr));
  for (const SyntaxNode& child : if_expr.children()) {
    if (child.kind() == SyntaxKind::ELSEIF_CLAUSE)
      chain.clauses.push_back(syntax::child_block(child));
    else if (child.kind() == SyntaxKind::ELSE_CLAUSE)
      chain.else_body = syntax::child_block(child);
  }
  return chain;
}

// `while true` with no macro call in its body (outside nested definitions):
// only a `break` leaves it. A macro call might expand to one, or to a
// `@goto` out of the loop.
bool is_endless_loop(const CfgBuilder& builder, const SyntaxNode& loop, const std::optional<SyntaxNode>& body) {
  if (loop.kind() != SyntaxKind::WHILE_EXPR) return false;
  std::optional<SyntaxNode> condition = syntax::child_condition(loop);
  SyntaxNode first = condition ? condition->first_child() : SyntaxNode();
  if (!first || first.kind() != SyntaxKind::LITERAL) return false;
  if (!syntax::child_token(first, SyntaxKind::TRUE_KW)) return false;
  return !builder.code.macro_call || !body || !has_macro_call(*body);
}

FlowEnd lower_loop(CfgBuilder& builder, const SyntaxNode& loop, uint32_t current) {
  std::optional<SyntaxNode> body = syntax::child_block(loop);
  bool endless = is_endless_loop(builder, loop, body);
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

bool has_child_of_kind(const SyntaxNode& node, SyntaxKind kind) {
  for (const SyntaxNode& child : node.children())
    if (child.kind() == kind) return true;
  return false;
}

// The try body runs first; control may pass to the `catch` body, and from
// either to the `finally` body. With both clauses a dispatch block branches
// to the two.
FlowEnd lower_try(CfgBuilder& builder, const SyntaxNode& try_expr, uint32_t current, const LoopContext& loop) {
  bool has_catch = has_child_of_kind(try_expr, SyntaxKind::CATCH_CLAUSE);
  bool has_finally = has_child_of_kind(try_expr, SyntaxKind::FINALLY_CLAUSE);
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
  FlowEnd ends[2] = {lower_statement(builder, syntax::child_block(try_expr), try_entry, loop)};
  size_t count = 1;
  if (has_catch)
    ends[count++] = lower_statement(builder, clause_body_block(try_expr, SyntaxKind::CATCH_CLAUSE), catch_entry, loop);
  if (!has_finally) return join_blocks(builder, std::span(ends, count));
  for (size_t i = 0; i < count; ++i)
    if (ends[i].open) set_jump(builder, ends[i].block, finally_entry);
  FlowEnd finally_end[] = {
      lower_statement(builder, clause_body_block(try_expr, SyntaxKind::FINALLY_CLAUSE), finally_entry, loop)};
  return join_blocks(builder, finally_end);
}

}  // namespace

FlowEnd lower_compound(CfgBuilder& builder, const SyntaxNode& node, uint32_t current, const LoopContext& loop) {
  switch (node.kind()) {
    case SyntaxKind::BINARY_EXPR: return lower_guarded_jump(builder, node, current, loop);
    case SyntaxKind::IF_EXPR: return lower_if_chain(builder, if_chain_of(node), current, loop);
    case SyntaxKind::WHILE_EXPR:
    case SyntaxKind::FOR_EXPR: return lower_loop(builder, node, current);
    case SyntaxKind::TRY_EXPR: return lower_try(builder, node, current, loop);
    default: return {true, current};
  }
}

FlowEnd lower_if_chain(CfgBuilder& builder, const IfChain& chain, uint32_t current, const LoopContext& loop) {
  if (chain.clauses.empty()) return {true, current};
  // Each clause but the last branches to its body and to the rest of the
  // chain; the ends are joined from the last clause back to the first.
  const size_t last = chain.clauses.size() - 1;
  std::vector<FlowEnd> then_ends;
  for (size_t k = 0; k < last; ++k) {
    uint32_t then_entry = new_block(builder);
    then_ends.push_back(lower_statement(builder, chain.clauses[k], then_entry, loop));
    uint32_t rest = new_block(builder);
    set_branch(builder, current, then_entry, rest);
    current = rest;
  }
  uint32_t then_entry = new_block(builder);
  FlowEnd then_end = lower_statement(builder, chain.clauses[last], then_entry, loop);
  uint32_t otherwise = new_block(builder);
  set_branch(builder, current, then_entry, otherwise);
  FlowEnd end{true, otherwise};
  if (chain.else_body) {
    FlowEnd ends[] = {then_end, lower_statement(builder, *chain.else_body, otherwise, loop)};
    end = join_blocks(builder, ends);
  } else if (then_end.open) {
    set_jump(builder, then_end.block, otherwise);
  }
  for (size_t k = then_ends.size(); k-- > 0;) {
    FlowEnd ends[] = {then_ends[k], end};
    end = join_blocks(builder, ends);
  }
  return end;
}

}  // namespace quelm::semantic
