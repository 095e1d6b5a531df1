#include "formatter/rules/context.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

TEST(FormatContext, RemembersEveryNodeApartAcrossGrowth) {
  // The node cache shares one green `x` among all the statements, so only
  // the offset tells them apart.
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "x\n";
  syntax::ParseResult parsed = syntax::parse_source(source);
  std::vector<syntax::SyntaxNode> nodes;
  for (const syntax::SyntaxNode& node : parsed.root.descendants()) nodes.push_back(node);
  ASSERT_EQ(nodes.size(), 3001u);
  ASSERT_EQ(&nodes[1].green(), &nodes.back().green());

  DocArena arena;
  FormatContext context(arena);
  EXPECT_EQ(context.find_layout(nodes[1]), nullptr);
  for (uint32_t i = 0; i < nodes.size(); ++i) context.remember_layout(nodes[i], Doc{i});
  for (uint32_t i = 0; i < nodes.size(); ++i) {
    const Doc* found = context.find_layout(nodes[i]);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, Doc{i});
  }
}

// Nodes kept by offset: many starting at one offset (a member chain starts
// every link at 0), one green at many offsets, and nodes of the tree outside
// the covered part.
TEST(FormatContext, RemembersTheNodesOfACoveredPart) {
  std::string chain = "a";
  for (int i = 0; i < 40; ++i) chain += ".b";
  for (const std::string& source : {chain + "\n", std::string("x\nx\nx\n") + chain + "\nx\n"}) {
    syntax::ParseResult parsed = syntax::parse_source(source);
    std::vector<syntax::SyntaxNode> nodes;
    for (const syntax::SyntaxNode& node : parsed.root.descendants()) nodes.push_back(node);
    for (const syntax::SyntaxNode& covered : {parsed.root, nodes[1]}) {
      DocArena arena;
      FormatContext context(arena, covered);
      for (uint32_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(context.find_layout(nodes[i]), nullptr) << i;
      for (uint32_t i = 0; i < nodes.size(); ++i) context.remember_layout(nodes[i], Doc{i});
      context.remember_layout(nodes.back(), Doc{7});
      for (uint32_t i = 0; i < nodes.size(); ++i) {
        const Doc* found = context.find_layout(nodes[i]);
        ASSERT_NE(found, nullptr) << source << " node " << i;
        EXPECT_EQ(*found, i + 1 == nodes.size() ? Doc{7} : Doc{i});
      }
    }
  }
}

}  // namespace
}  // namespace quelm::format
