/*
 * Checks how definition targets, given as a path with a start and end byte offset, become
 * locations with a file URI and a line and character range. Each test writes its files into a
 * temporary tree, because the resolver reads the text from disk to turn offsets into positions.
 * The results come back sorted and without duplicates, and targets that cannot be read as regular
 * files are left out.
 */
#include "ide/definition/definition_targets.hpp"

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

using text::PositionEncoding;

std::string target_file_uri(const std::filesystem::path& path) { return text::path_to_file_uri(path)->text(); }

TEST(DefinitionTargets, SortedByPathThenStartEachFileReadOnce) {
  quelm::testing::TempTree tree;
  auto b = tree.file("b.jl", "x\nαβ = 1\n");
  auto a = tree.file("a.jl", "f() = 1\n");
  // The last target spells the path of a.jl differently, yet it must sort together with the plain
  // spelling.
  std::vector<DefinitionTarget> targets = {
      {b, 2, 6}, {a, 0, 3}, {b, 2, 6}, {tree.root() / "gone.jl", 0, 1}, {tree / "./a.jl", 0, 1}};
  std::vector<protocol::LspLocation> utf16 = resolve_target_locations(targets, PositionEncoding::Utf16);
  ASSERT_EQ(utf16.size(), 3u);  // the duplicate and the missing file are dropped
  EXPECT_EQ(utf16[0].uri, target_file_uri(a));
  // Equal starts keep their order.
  EXPECT_EQ(utf16[0].range.end, (protocol::LspPosition{0, 3}));
  EXPECT_EQ(utf16[1].range.end, (protocol::LspPosition{0, 1}));
  EXPECT_EQ(utf16[2].uri, target_file_uri(b));
  EXPECT_EQ(utf16[2].range, (protocol::LspRange{{1, 0}, {1, 2}}));
  std::vector<protocol::LspLocation> utf8 = resolve_target_locations({{b, 2, 6}}, PositionEncoding::Utf8);
  EXPECT_EQ(utf8[0].range, (protocol::LspRange{{1, 0}, {1, 4}}));
}

TEST(DefinitionTargets, OffsetsOfAnOlderTextClampToTheFile) {
  quelm::testing::TempTree tree;
  auto file = tree.file("a.jl", "αβ\n");
  // 1 lies inside α; 50 beyond the end.
  std::vector<protocol::LspLocation> found = resolve_target_locations({{file, 1, 50}}, PositionEncoding::Utf16);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].range, (protocol::LspRange{{0, 0}, {1, 0}}));
}

TEST(DefinitionTargets, OnlyRegularFilesAreRead) {
  quelm::testing::TempTree tree;
  std::filesystem::create_directories(tree / "folder.jl");
  EXPECT_TRUE(resolve_target_locations({{tree / "folder.jl", 0, 0}}, PositionEncoding::Utf16).empty());
}

}  // namespace
}  // namespace quelm::ide
