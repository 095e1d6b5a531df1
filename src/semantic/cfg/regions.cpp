// Region graphs and the file's control flow.

#include "semantic/cfg/regions.hpp"

#include <algorithm>

#include "common/invariant.hpp"
#include "semantic/cfg/lowering.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

void add_unreachable(const ControlFlowGraph& graph, std::vector<StatementRange>& ranges) {
  for (size_t i = 0; i < graph.blocks.size(); ++i)
    if (!graph.reachable[i]) ranges.insert(ranges.end(), graph.blocks[i].ranges.begin(), graph.blocks[i].ranges.end());
}

}  // namespace

ControlFlowGraph build_region_graph(const SyntaxNode& owner) {
  std::optional<SyntaxNode> body = owner.kind() == SyntaxKind::ROOT ? owner : syntax::child_block(owner);
  require(body.has_value(), "region owner has a body block");
  CfgBuilder builder;
  builder.code = scan_region_code(*body);
  uint32_t entry = new_block(builder);
  FlowEnd end = lower_statement(builder, body, entry, LoopContext{});
  if (end.open) builder.blocks[end.block].terminator = TerminatorKind::End;
  // A macro call may expand to a `@goto`: then every label may be reached.
  std::vector<uint32_t> roots = {entry};
  if (builder.code.opaque_macro)
    for (const auto& [name, block] : builder.label_blocks) roots.push_back(block);
  ControlFlowGraph graph;
  graph.reachable = reachable_blocks(builder.blocks, roots);
  graph.blocks = std::move(builder.blocks);
  return graph;
}

RegionWalk::RegionWalk(const SyntaxNode& root) { stack_.push_back({&root.green(), 0, root}); }

std::optional<SyntaxNode> RegionWalk::next_owner() {
  while (!stack_.empty()) {
    Frame& top = stack_.back();
    if (top.next_child == top.green->child_count()) {
      stack_.pop_back();
      continue;
    }
    const tree::GreenHeader* child = top.green->child(top.next_child++);
    if (child->is_token) continue;
    const tree::GreenNode* node = child->as_node();
    stack_.push_back({node, 0, {}});
    if (!is_region_owner_kind(syntax::syntax_kind_from_raw(node->kind))) continue;
    for (const tree::GreenHeader* part : node->children())
      if (!part->is_token && part->kind == syntax::raw_kind(SyntaxKind::BLOCK)) return handle_of_top();
  }
  return std::nullopt;
}

// Handles are made down from the deepest frame that has one.
SyntaxNode RegionWalk::handle_of_top() {
  size_t known = stack_.size() - 1;
  while (!stack_[known].node) --known;
  for (size_t i = known + 1; i < stack_.size(); ++i)
    stack_[i].node = tree::make_child(stack_[i - 1].node, stack_[i - 1].next_child - 1).as_node();
  return stack_.back().node;
}

std::optional<RegionGraph> next_region(RegionWalk& walk) {
  std::optional<SyntaxNode> owner = walk.next_owner();
  if (!owner) return std::nullopt;
  tree::TextRange range = owner->range();
  return RegionGraph{range.start, range.end, owner->kind(), build_region_graph(*owner)};
}

FileControlFlow control_flow(const SyntaxNode& root) {
  FileControlFlow flow;
  flow.root = build_region_graph(root);
  RegionWalk walk(root);
  while (std::optional<RegionGraph> region = next_region(walk)) flow.regions.push_back(std::move(*region));
  add_unreachable(flow.root, flow.unreachable);
  for (const RegionGraph& region : flow.regions) add_unreachable(region.graph, flow.unreachable);
  std::sort(flow.unreachable.begin(), flow.unreachable.end());
  flow.unreachable.erase(std::unique(flow.unreachable.begin(), flow.unreachable.end()), flow.unreachable.end());
  return flow;
}

bool FileControlFlow::is_unreachable(StatementRange range) const {
  return std::binary_search(unreachable.begin(), unreachable.end(), range);
}

}  // namespace quelm::semantic
