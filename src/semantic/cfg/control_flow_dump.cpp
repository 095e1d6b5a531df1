// The control flow of a file as text, for the dump tool and tests.

#include <fmt/format.h>

#include "semantic/control_flow.hpp"

namespace quelm::semantic {

namespace {

// Writes one line per region, the root first and the others in stored order, then one line per
// unreachable range. append_region counts the true reachability marks itself, so that number does
// not depend on the block count printed beside it.
void append_region(std::string& out, std::string_view kind, uint32_t start, uint32_t end,
                   const ControlFlowGraph& graph) {
  size_t reachable = 0;
  for (bool mark : graph.reachable) reachable += mark ? 1 : 0;
  out += fmt::format("region {} {}..{} blocks {} reachable {}\n", kind, start, end, graph.blocks.size(), reachable);
}

}  // namespace

std::string dump_control_flow(const FileControlFlow& flow, const syntax::SyntaxNode& root) {
  std::string out;
  tree::TextRange range = root.range();
  append_region(out, "ROOT", range.start, range.end, flow.root);
  for (const RegionGraph& region : flow.regions)
    append_region(out, syntax::kind_name(region.owner_kind), region.owner_start, region.owner_end, region.graph);
  // With no dead ranges the text ends after the region lines.
  for (const StatementRange& dead : flow.unreachable) out += fmt::format("unreachable {}..{}\n", dead.start, dead.end);
  return out;
}

}  // namespace quelm::semantic
