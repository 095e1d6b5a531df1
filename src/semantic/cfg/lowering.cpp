// Statement lists, jumps, labels and joins.

#include "semantic/cfg/lowering.hpp"

#include <limits>

#include "common/invariant.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

// Turns the statement lists of one region into basic blocks held in the builder. begin_region must
// run first, since it drops the last region's blocks and labels and sets the body that a later
// `@goto` has scanned. lower_statement then walks a list from a current block and hands open
// statements to lower_one, which recurses into plain blocks, ends the current block at a jump, or
// passes the rest to lower_compound. Blocks are named by index, and `targeted` grows in step with
// `blocks` so that one index serves both.
void begin_region(CfgBuilder& builder, const tree::GreenNode& body) {
  builder.blocks.clear();
  builder.targeted.clear();
  builder.label_blocks.clear();
  builder.statements.clear();
  builder.clause_ends.clear();
  builder.roots.clear();
  builder.body = &body;
  builder.code.reset();
}

const RegionCode& region_code(CfgBuilder& builder) {
  if (!builder.code) builder.code = scan_region_code(*builder.body);
  return *builder.code;
}

uint32_t new_block(CfgBuilder& builder) {
  require(builder.blocks.size() < std::numeric_limits<uint32_t>::max(), "block count fits in u32");
  builder.blocks.emplace_back();
  builder.targeted.push_back(false);
  return static_cast<uint32_t>(builder.blocks.size() - 1);
}

void set_jump(CfgBuilder& builder, uint32_t block, uint32_t target) {
  builder.blocks[block].terminator = TerminatorKind::Jump;
  builder.blocks[block].target = target;
  builder.targeted[target] = true;
}

void set_branch(CfgBuilder& builder, uint32_t block, uint32_t target, uint32_t else_target) {
  BasicBlock& branch = builder.blocks[block];
  branch.terminator = TerminatorKind::Branch;
  branch.target = target;
  branch.else_target = else_target;
  builder.targeted[target] = true;
  builder.targeted[else_target] = true;
}

void set_edge(CfgBuilder& builder, uint32_t block, const JumpEdge& edge) {
  // The target of any other kind is ignored: an Exit edge carries 0, and marking that would make
  // the entry block look targeted.
  if (edge.kind == TerminatorKind::Jump)
    set_jump(builder, block, edge.target);
  else
    builder.blocks[block].terminator = edge.kind;
}

void append_range(CfgBuilder& builder, uint32_t block, tree::TextRange range) {
  builder.blocks[block].ranges.push_back({range.start, range.end});
}

uint32_t label_block(CfgBuilder& builder, std::string_view name) {
  // A forward `@goto` makes the block before its label is met; the label then finds the same id
  // here and fills that block.
  auto found = builder.label_blocks.find(name);
  if (found != builder.label_blocks.end()) return found->second;
  uint32_t block = new_block(builder);
  builder.label_blocks.emplace(name, block);
  return block;
}

std::optional<JumpEdge> jump_edge(CfgBuilder& builder, const Jump& jump, const LoopContext& loop) {
  switch (jump.kind) {
    case JumpKind::Exit: return JumpEdge{TerminatorKind::Exit, 0};
    case JumpKind::Break:
      if (!loop.in_loop) return std::nullopt;
      return JumpEdge{TerminatorKind::Jump, loop.break_target};
    case JumpKind::Continue:
      if (!loop.in_loop) return std::nullopt;
      return JumpEdge{TerminatorKind::Jump, loop.continue_target};
    case JumpKind::Goto:
      // Checked before label_block is called, which would otherwise make a block for a label that
      // no statement ever fills.
      if (!region_code(builder).labels.contains(jump.label)) return std::nullopt;
      return JumpEdge{TerminatorKind::Jump, label_block(builder, jump.label)};
  }
  return std::nullopt;
}

FlowEnd join_blocks(CfgBuilder& builder, std::span<const FlowEnd> ends) {
  bool any_open = false;
  for (const FlowEnd& end : ends) any_open = any_open || end.open;
  // The 0 is a placeholder, not a block to go on from: lower_statement replaces it at the next
  // label or dead statement.
  if (!any_open) return {false, 0};
  uint32_t join = new_block(builder);
  for (const FlowEnd& end : ends)
    if (end.open) set_jump(builder, end.block, join);
  return {true, join};
}

namespace {

// The statements of a body as the control flow sees them: its child
// elements without trivia and `;`; a top-level line with a `;` (one
// TOPLEVEL_SEMICOLON node, `a; b`) is left out whole.
void append_statements(GreenSpot body, std::vector<GreenSpot>& statements) {
  const tree::GreenNode& green = body.node();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    SyntaxKind kind = syntax::syntax_kind_from_raw(green.child_kind(i));
    if (kind != SyntaxKind::TOPLEVEL_SEMICOLON && kind != SyntaxKind::SEMICOLON && !syntax::is_trivia(kind))
      statements.push_back(body.child(i));
  }
}

// One statement of an open list, lowered from `current`.
FlowEnd lower_one(CfgBuilder& builder, GreenSpot statement, uint32_t current, const LoopContext& loop) {
  if (statement.is_token()) {
    append_range(builder, current, statement.range());
    return {true, current};
  }
  // Blocks hold their statements in place and no range of their own.
  SyntaxKind kind = statement.kind();
  if (kind == SyntaxKind::BLOCK) return lower_statement(builder, statement, current, loop);
  if (kind == SyntaxKind::BEGIN_EXPR || kind == SyntaxKind::LET_EXPR)
    return lower_statement(builder, child_node_of_kind(statement, SyntaxKind::BLOCK), current, loop);
  // The range goes in before the jump is resolved, so a `return` belongs to the block it ends and
  // a `break` outside a loop stays as a plain statement.
  append_range(builder, current, statement.range());
  if (std::optional<Jump> jump = classify_jump(statement.node())) {
    std::optional<JumpEdge> edge = jump_edge(builder, *jump, loop);
    if (!edge) return {true, current};
    set_edge(builder, current, *edge);
    return {false, current};
  }
  return lower_compound(builder, statement, current, loop);
}

}  // namespace

FlowEnd lower_statement(CfgBuilder& builder, GreenSpot body, uint32_t current, const LoopContext& loop) {
  if (!body) return {true, current};
  // This list owns the slots from first up to last of the shared buffer; a nested call pushes
  // after them and cuts back before it returns, so the indexes stay valid.
  const size_t first = builder.statements.size();
  append_statements(body, builder.statements);
  const size_t last = builder.statements.size();
  bool open = true;
  std::optional<uint32_t> dead;  // the Unreachable block of the current run of dead statements
  for (size_t i = first; i < last; ++i) {
    // A copy: lowering a nested list grows the buffer.
    GreenSpot statement = builder.statements[i];
    std::optional<std::string_view> label;
    if (statement.is(SyntaxKind::MACRO_CALL)) label = label_argument(statement.node(), "label");
    if (label) {
      uint32_t target = label_block(builder, *label);
      // Only open flow falls through into the label; after a `return` no edge is made here, and a
      // `@goto` has to lead to the block.
      if (open) set_jump(builder, current, target);
      current = target;
      append_range(builder, current, statement.range());
      open = true;
      dead.reset();
    } else if (open) {
      FlowEnd end = lower_one(builder, statement, current, loop);
      open = end.open;
      current = end.block;
    } else {
      // In `return; a; b; @label x; c; return; d`, a and b share one Unreachable block, c joins
      // the label's block and d gets a second Unreachable block.
      if (!dead) {
        dead = new_block(builder);
        builder.blocks[*dead].terminator = TerminatorKind::Unreachable;
      }
      append_range(builder, *dead, statement.range());
      current = *dead;
    }
  }
  builder.statements.resize(first);
  return {open, current};
}

}  // namespace quelm::semantic
