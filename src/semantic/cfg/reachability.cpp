// Which blocks of a graph run: one walk with an explicit work stack, each
// block marked at most once.

#include "semantic/cfg/lowering.hpp"

namespace quelm::semantic {

std::vector<bool> reachable_blocks(CfgBuilder& builder) {
  const std::vector<BasicBlock>& blocks = builder.blocks;
  std::vector<bool> marks(blocks.size(), false);
  std::vector<uint32_t>& work = builder.work;
  work.clear();
  auto mark = [&](uint32_t block) {
    if (marks[block]) return;
    marks[block] = true;
    work.push_back(block);
  };
  for (uint32_t root : builder.roots) mark(root);
  while (!work.empty()) {
    const BasicBlock& block = blocks[work.back()];
    work.pop_back();
    if (block.terminator == TerminatorKind::Jump) mark(block.target);
    if (block.terminator == TerminatorKind::Branch) {
      mark(block.target);
      mark(block.else_target);
    }
  }
  return marks;
}

}  // namespace quelm::semantic
