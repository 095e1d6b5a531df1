#pragma once
// The control flow of one file, region by region: a graph for the top level
// and one for the body of every `function`, `macro`, `module` and `do` block,
// in preorder of the owners. A region never sees inside the regions nested in
// it: a nested definition is one plain statement of the enclosing region.
//
// A graph's blocks hold the byte ranges of whole statements; only
// conditionals, loops, `try`, jumps (`return`, `break`, `continue`, `throw`,
// `rethrow`, `error`, `@goto`), `@label` and jumps guarded by `&&` or `||`
// make edges. The statements of blocks no path from a region's entry reaches
// are the file's unreachable statements:
//
//   function f()
//       return 1
//       x = 2      # unreachable
//   end
//
// Any tree is accepted, syntax errors included: incomplete constructs are
// plain statements and missing bodies are empty. A broken internal invariant
// throws InvariantError. Pure functions of the tree, safe from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

enum class TerminatorKind : uint32_t {
  Jump = 0,         // to `target`: joins, loop back edges, `break`, `continue`, `@goto`, falling into a label
  Branch = 1,       // to `target` and `else_target`: `if`, loop headers, `try`, guarded jumps
  End = 2,          // control falls off the end of the region
  Exit = 3,         // `return`, `throw`, `rethrow`, `error`
  Unreachable = 4,  // statements after a jump; the exit of a loop nothing leaves
};

struct StatementRange {
  uint32_t start = 0;
  uint32_t end = 0;
  friend bool operator==(const StatementRange&, const StatementRange&) = default;
  friend auto operator<=>(const StatementRange&, const StatementRange&) = default;
};

// A new block has no statements and ends in End.
struct BasicBlock {
  std::vector<StatementRange> ranges;
  TerminatorKind terminator = TerminatorKind::End;
  uint32_t target = 0;
  uint32_t else_target = 0;
  friend bool operator==(const BasicBlock&, const BasicBlock&) = default;
};

// Block ids index `blocks`; block 0 is the entry. `reachable` has one entry
// per block.
struct ControlFlowGraph {
  std::vector<BasicBlock> blocks;
  std::vector<bool> reachable;

  // Whether a block no path reaches holds a statement.
  bool has_unreachable_statement() const;
  friend bool operator==(const ControlFlowGraph&, const ControlFlowGraph&) = default;
};

// The graph of one region owner: a FUNCTION_DEF, MACRO_DEF, MODULE_DEF or
// DO_EXPR with a body block.
struct RegionGraph {
  uint32_t owner_start = 0;
  uint32_t owner_end = 0;
  syntax::SyntaxKind owner_kind = syntax::SyntaxKind::FUNCTION_DEF;
  ControlFlowGraph graph;
  friend bool operator==(const RegionGraph&, const RegionGraph&) = default;
};

struct FileControlFlow {
  ControlFlowGraph root;
  std::vector<RegionGraph> regions;  // in preorder of the owners
  // The ranges of every statement in an unreached block of any graph,
  // sorted and without repeats.
  std::vector<StatementRange> unreachable;

  bool is_unreachable(StatementRange range) const;
  friend bool operator==(const FileControlFlow&, const FileControlFlow&) = default;
};

FileControlFlow control_flow(const syntax::SyntaxNode& root);

// The regions of control_flow's result whose graph has an unreachable
// statement, with those graphs: the root first (as a ROOT owner spanning the
// tree), then owners in preorder. Far cheaper than control_flow: a region in
// which no statement follows one that may end the flow is not lowered.
std::vector<RegionGraph> regions_with_unreachable_code(const syntax::SyntaxNode& root);

// The graph of the region `owner` opens (the root, or a region owner with a
// body block) when it has an unreachable statement; nothing for a region
// without one, or for a node that opens none. What regions_with_unreachable_code
// gives for that owner, for callers that meet every owner on a walk of their own.
std::optional<ControlFlowGraph> unreachable_region_graph(const syntax::SyntaxNode& owner);

// The graph of one region: the root, or an owner with a body block (one
// without stops with "region owner has a body block").
ControlFlowGraph build_region_graph(const syntax::SyntaxNode& owner);

// One line per graph, the root first, then one per unreachable range:
//
//   region ROOT 0..120 blocks 3 reachable 2
//   region FUNCTION_DEF 0..40 blocks 3 reachable 2
//   unreachable 25..30
std::string dump_control_flow(const FileControlFlow& flow, const syntax::SyntaxNode& root);

// What every result of control_flow keeps: each graph has its entry block,
// one reachable entry per block and successors in range, and every
// unreachable range is the range of a statement of the tree (a child element
// of some node, not a separator). One message per fault; empty when sound.
std::vector<std::string> check_control_flow(const FileControlFlow& flow, const syntax::SyntaxNode& root);

}  // namespace quelm::semantic
