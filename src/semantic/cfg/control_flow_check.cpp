// The invariants of a file's control flow, checked against its tree.

#include <algorithm>

#include <fmt/format.h>

#include "semantic/control_flow.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// Checks a built control flow for consistency, collecting a message for each broken rule it finds
// rather than stopping at the first. check_control_flow runs check_graph on the root graph and on
// the graph of each region, then tests the order of the regions and of the unreachable ranges.
// Only when there are unreachable ranges does it gather the ranges of the tree's elements, to look
// each one up. An empty result means that no rule was found broken.
void check_graph(const ControlFlowGraph& graph, std::string_view region, std::vector<std::string>& failures) {
  const size_t count = graph.blocks.size();
  if (count == 0) failures.push_back(fmt::format("{}: no entry block", region));
  // The sizes are compared first so that mark 0 is read only when it exists; an empty graph with
  // no marks reports just its lacking entry block.
  if (graph.reachable.size() != count)
    failures.push_back(fmt::format("{}: {} reachable marks for {} blocks", region, graph.reachable.size(), count));
  else if (count > 0 && !graph.reachable[0])
    failures.push_back(fmt::format("{}: entry block not reachable", region));
  for (size_t i = 0; i < count; ++i) {
    const BasicBlock& block = graph.blocks[i];
    bool jumps = block.terminator == TerminatorKind::Jump || block.terminator == TerminatorKind::Branch;
    bool branches = block.terminator == TerminatorKind::Branch;
    // Targets are indexes, so with 3 blocks a target of 3 already fails; else_target counts only
    // for a Branch.
    if ((jumps && block.target >= count) || (branches && block.else_target >= count))
      failures.push_back(fmt::format("{}: block {} jumps out of the graph", region, i));
    if (block.terminator > TerminatorKind::Unreachable)
      failures.push_back(
          fmt::format("{}: block {} has terminator {}", region, i, static_cast<uint32_t>(block.terminator)));
  }
}

bool is_separator(SyntaxKind kind) {
  return syntax::is_trivia(kind) || kind == SyntaxKind::SEMICOLON || kind == SyntaxKind::TOPLEVEL_SEMICOLON;
}

// The ranges of every child element of every node, separators left out.
std::vector<StatementRange> statement_ranges(const syntax::SyntaxNode& root) {
  std::vector<StatementRange> ranges;
  auto walk = root.preorder_with_tokens();
  walk.advance();  // the root is no one's child
  while (walk.advance()) {
    const auto& event = walk.current();
    // Skipping a separator node drops only its own range: the walk still goes through its
    // children, so `a` and `b` of a top-level line `a; b` are recorded.
    if (event.kind != tree::WalkKind::Enter || is_separator(event.item.kind())) continue;
    tree::TextRange range = event.item.range();
    ranges.push_back({range.start, range.end});
  }
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

}  // namespace

std::vector<std::string> check_control_flow(const FileControlFlow& flow, const syntax::SyntaxNode& root) {
  std::vector<std::string> failures;
  check_graph(flow.root, "root", failures);
  uint32_t previous_start = 0;
  for (const RegionGraph& region : flow.regions) {
    std::string name = fmt::format("region {}..{}", region.owner_start, region.owner_end);
    check_graph(region.graph, name, failures);
    // Equal starts pass, as a nested region may begin where its outer one does: 10 then 10 is
    // fine, 10 then 7 is reported.
    if (region.owner_start < previous_start) failures.push_back(name + ": not in preorder");
    previous_start = region.owner_start;
  }
  if (!std::is_sorted(flow.unreachable.begin(), flow.unreachable.end()) ||
      std::adjacent_find(flow.unreachable.begin(), flow.unreachable.end()) != flow.unreachable.end())
    failures.emplace_back("unreachable ranges not sorted and distinct");
  if (flow.unreachable.empty()) return failures;
  std::vector<StatementRange> statements = statement_ranges(root);
  for (const StatementRange& range : flow.unreachable)
    if (!std::binary_search(statements.begin(), statements.end(), range))
      failures.push_back(fmt::format("unreachable {}..{} is no statement", range.start, range.end));
  return failures;
}

}  // namespace quelm::semantic
