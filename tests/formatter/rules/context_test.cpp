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

}  // namespace
}  // namespace quelm::format
