// Region graphs and the file's control flow.

#include "semantic/cfg/regions.hpp"

#include <algorithm>

#include "common/invariant.hpp"
#include "semantic/cfg/lowering.hpp"
#include "semantic/cfg/unreachable_hint.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

void add_unreachable(const ControlFlowGraph& graph, std::vector<StatementRange>& ranges) {
  for (size_t i = 0; i < graph.blocks.size(); ++i)
    if (!graph.reachable[i]) ranges.insert(ranges.end(), graph.blocks[i].ranges.begin(), graph.blocks[i].ranges.end());
}

// The body of the root, or the body block of an owner.
GreenSpot region_body(const SyntaxNode& owner) {
  GreenSpot spot{&owner.green(), owner.offset()};
  GreenSpot body = owner.kind() == SyntaxKind::ROOT ? spot : child_node_of_kind(spot, SyntaxKind::BLOCK);
  require(static_cast<bool>(body), "region owner has a body block");
  return body;
}

}  // namespace

ControlFlowGraph lower_region(CfgBuilder& builder, GreenSpot body) {
  begin_region(builder, body.node());
  uint32_t entry = new_block(builder);
  FlowEnd end = lower_statement(builder, body, entry, LoopContext{});
  if (end.open) builder.blocks[end.block].terminator = TerminatorKind::End;
  // A macro call may expand to a `@goto`: then every label may be reached.
  builder.roots.push_back(entry);
  if (!builder.label_blocks.empty() && region_code(builder).opaque_macro)
    for (const auto& [name, block] : builder.label_blocks) builder.roots.push_back(block);
  ControlFlowGraph graph;
  graph.reachable = reachable_blocks(builder);
  graph.blocks = std::move(builder.blocks);
  return graph;
}

ControlFlowGraph build_region_graph(const SyntaxNode& owner) {
  CfgBuilder builder;
  return lower_region(builder, region_body(owner));
}

RegionWalk::RegionWalk(const SyntaxNode& root) { stack_.push_back({&root.green(), root.offset(), 0}); }

namespace {

// Every owner holds its keyword, `do` the shortest: shorter children are
// passed over from the offsets alone, without reading them.
constexpr uint32_t SHORTEST_OWNER = 2;

}  // namespace

std::optional<RegionWalk::Owner> RegionWalk::next_owner() {
  while (!stack_.empty()) {
    const Frame top = stack_.back();
    const tree::GreenNode& green = *top.green;
    const uint32_t count = green.child_count();
    uint32_t index = top.next_child;
    for (; index < count; ++index) {
      uint32_t end = index + 1 < count ? green.child_offset(index + 1) : green.text_len;
      if (end - green.child_offset(index) >= SHORTEST_OWNER && !green.child_is_token(index)) break;
    }
    if (index == count) {
      stack_.pop_back();
      continue;
    }
    stack_.back().next_child = index + 1;
    const tree::GreenNode* child = green.child_node(index);
    GreenSpot spot{child, top.offset + green.child_offset(index)};
    stack_.push_back({child, spot.offset, 0});
    // The walk reads every child's header next; asking for them all now lets
    // their loads overlap.
    for (tree::GreenElementRef grandchild : child->children()) __builtin_prefetch(grandchild);
    if (!is_region_owner_kind(syntax::syntax_kind_from_raw(child->kind))) continue;
    if (GreenSpot body = child_node_of_kind(spot, SyntaxKind::BLOCK)) return Owner{spot, body};
  }
  return std::nullopt;
}

std::optional<RegionGraph> next_region(RegionWalk& walk) {
  std::optional<RegionWalk::Owner> found = walk.next_owner();
  if (!found) return std::nullopt;
  tree::TextRange range = found->owner.range();
  return RegionGraph{range.start, range.end, found->owner.kind(), lower_region(walk.builder(), found->body)};
}

FileControlFlow control_flow(const SyntaxNode& root) {
  FileControlFlow flow;
  RegionWalk walk(root);
  flow.root = lower_region(walk.builder(), region_body(root));
  while (std::optional<RegionGraph> region = next_region(walk)) flow.regions.push_back(std::move(*region));
  add_unreachable(flow.root, flow.unreachable);
  for (const RegionGraph& region : flow.regions) add_unreachable(region.graph, flow.unreachable);
  std::sort(flow.unreachable.begin(), flow.unreachable.end());
  flow.unreachable.erase(std::unique(flow.unreachable.begin(), flow.unreachable.end()), flow.unreachable.end());
  return flow;
}

namespace {

// The region's graph when it has an unreachable statement. Most regions hold
// no statement after one that may end the flow: they are not lowered, and
// `builder()`, which gives the buffers to lower with, is not called.
template <class Builder>
std::optional<ControlFlowGraph> dead_region_graph(GreenSpot body, Builder&& builder) {
  if (!may_hold_unreachable(body.node())) return std::nullopt;
  ControlFlowGraph graph = lower_region(builder(), body);
  if (!graph.has_unreachable_statement()) return std::nullopt;
  return graph;
}

}  // namespace

std::vector<RegionGraph> regions_with_unreachable_code(const SyntaxNode& root) {
  std::vector<RegionGraph> regions;
  RegionWalk walk(root);
  auto add = [&](GreenSpot owner, GreenSpot body) {
    std::optional<ControlFlowGraph> graph = dead_region_graph(body, [&]() -> CfgBuilder& { return walk.builder(); });
    if (!graph) return;
    tree::TextRange range = owner.range();
    regions.push_back({range.start, range.end, owner.kind(), std::move(*graph)});
  };
  add({&root.green(), root.offset()}, region_body(root));
  while (std::optional<RegionWalk::Owner> found = walk.next_owner()) add(found->owner, found->body);
  return regions;
}

std::optional<ControlFlowGraph> unreachable_region_graph(const SyntaxNode& owner) {
  GreenSpot spot{&owner.green(), owner.offset()};
  GreenSpot body = spot;
  if (owner.kind() != SyntaxKind::ROOT) {
    if (!is_region_owner_kind(owner.kind())) return std::nullopt;
    body = child_node_of_kind(spot, SyntaxKind::BLOCK);
    if (!body) return std::nullopt;
  }
  std::optional<CfgBuilder> builder;
  return dead_region_graph(body, [&]() -> CfgBuilder& { return builder.emplace(); });
}

bool ControlFlowGraph::has_unreachable_statement() const {
  for (size_t block = 0; block < blocks.size(); ++block)
    if (!reachable[block] && !blocks[block].ranges.empty()) return true;
  return false;
}

bool FileControlFlow::is_unreachable(StatementRange range) const {
  return std::binary_search(unreachable.begin(), unreachable.end(), range);
}

}  // namespace quelm::semantic
