#pragma once
// Statement lowering: the statements of one region become basic blocks
// joined by terminators. Statements are not split into expressions; only
// conditionals, loops, `try`, jumps, labels and guarded jumps make edges.
// Nested statements are lowered by recursion on their nesting (which the
// parser bounds); nothing recurses on a chain of blocks. The lowering reads
// the green tree and makes no handles.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "semantic/cfg/green_spot.hpp"
#include "semantic/cfg/jumps.hpp"
#include "semantic/cfg/region_code.hpp"
#include "semantic/control_flow.hpp"

namespace quelm::semantic {

// Where `break` and `continue` go; outside loops `in_loop` is false.
struct LoopContext {
  bool in_loop = false;
  uint32_t continue_target = 0;  // the loop header
  uint32_t break_target = 0;     // the loop exit
};

// How a statement list ends: whether control can go on after it, and in
// which block.
struct FlowEnd {
  bool open = true;
  uint32_t block = 0;
};

// The terminator a resolved jump gives its block.
struct JumpEdge {
  TerminatorKind kind = TerminatorKind::Exit;
  uint32_t target = 0;
};

// The working state of one region. Its buffers are kept from one region to
// the next (see begin_region).
struct CfgBuilder {
  std::vector<BasicBlock> blocks;
  // Whether some Jump or Branch leads to the block, one entry per block.
  std::vector<bool> targeted;
  // The region's body, and what its code holds once some jump asks: most
  // regions have no label and no `@goto`.
  const tree::GreenNode* body = nullptr;
  std::optional<RegionCode> code;
  // The block of each label, made the first time the label is reached or
  // jumped to.
  std::unordered_map<std::string_view, uint32_t> label_blocks;
  // The statement lists being lowered, innermost last, so that nested lists
  // share one buffer; the same for the ends of `if` clauses.
  std::vector<GreenSpot> statements;
  std::vector<FlowEnd> clause_ends;
  // The reachability walk's roots and work stack.
  std::vector<uint32_t> roots;
  std::vector<uint32_t> work;
};

// Empties the builder for the region of `body`.
void begin_region(CfgBuilder& builder, const tree::GreenNode& body);

// The labels and macro calls of the region's code, scanned on first use.
const RegionCode& region_code(CfgBuilder& builder);

// A new empty block ending in End; stops with "block count fits in u32"
// when no 32-bit id is left.
uint32_t new_block(CfgBuilder& builder);

// Terminators. A Jump or Branch marks its targets as targeted.
void set_jump(CfgBuilder& builder, uint32_t block, uint32_t target);
void set_branch(CfgBuilder& builder, uint32_t block, uint32_t target, uint32_t else_target);
void set_edge(CfgBuilder& builder, uint32_t block, const JumpEdge& edge);

void append_range(CfgBuilder& builder, uint32_t block, tree::TextRange range);

uint32_t label_block(CfgBuilder& builder, std::string_view name);

// The edge of a jump: none for a `break` or `continue` outside a loop and
// for a `@goto` to a label the region does not define, which are then
// ordinary statements.
std::optional<JumpEdge> jump_edge(CfgBuilder& builder, const Jump& jump, const LoopContext& loop);

// With an open end among `ends`, a new block that every open end jumps to;
// otherwise closed, and no block is made.
FlowEnd join_blocks(CfgBuilder& builder, std::span<const FlowEnd> ends);

// Lowers the statements of `body` (none when absent) from block `current`.
// After a statement that closes the flow, the statements up to the next
// `@label` go into one Unreachable block, and lowering resumes at the label.
FlowEnd lower_statement(CfgBuilder& builder, GreenSpot body, uint32_t current, const LoopContext& loop);

// A statement that is no jump, label or token, whose range `current` already
// holds: guarded jumps, `if`, loops and `try` are lowered, anything else
// leaves the flow open in `current`.
FlowEnd lower_compound(CfgBuilder& builder, GreenSpot node, uint32_t current, const LoopContext& loop);

// The blocks reached from the builder's roots through Jump and Branch edges.
std::vector<bool> reachable_blocks(CfgBuilder& builder);

}  // namespace quelm::semantic
