/*
 * Checks how a client's file renames become a list of old and new paths, and how one path is then
 * carried through such a list. Both tests build the list with rename_params_to_paths; the first
 * pins its order and what is dropped, the second passes it to renamed_path.
 */
#include "ide/renamed_paths.hpp"

#include <gtest/gtest.h>

namespace quelm::ide {
namespace renamed_paths_test {

using protocol::FileRename;

TEST(RenamedPaths, TheClientsPairsBecomeAbsolutePathsDeepestFirst) {
  std::optional<RenameList> list = rename_params_to_paths(std::vector<FileRename>{
      {"file:///w/a", "file:///w/b"},
      {"untitled:Untitled-1", "file:///w/c.jl"},     // no file path
      {"file:///w/same.jl", "file:///w/./same.jl"},  // the same path
      {"file:///w/a/deep/x.jl", "file:///w/a/deep/y.jl"},
      {"file:///w/a/z.jl", "file:///w/z.jl"},
  });
  ASSERT_TRUE(list);
  std::vector<std::string> olds;
  for (const RenamePair& pair : *list) olds.push_back(pair.old_path.string());
  // The folder /w/a is given first but comes last, after the two files below it.
  EXPECT_EQ(olds, (std::vector<std::string>{"/w/a/deep/x.jl", "/w/a/z.jl", "/w/a"}));
  // With no real rename left the result is an empty optional, not an empty list.
  EXPECT_FALSE(rename_params_to_paths(std::vector<FileRename>{{"file:///w/a.jl", "file:///w/a.jl"}}));
  EXPECT_FALSE(rename_params_to_paths({}));
}

TEST(RenamedPaths, AFileMovesWithItselfOrTheDeepestFolderHoldingIt) {
  RenameList list = *rename_params_to_paths(std::vector<FileRename>{
      {"file:///w/src", "file:///w/lib"},
      {"file:///w/src/sub", "file:///w/other"},
      {"file:///w/main.jl", "file:///w/entry.jl"},
  });
  const std::pair<const char*, const char*> cases[] = {
      {"/w/main.jl", "/w/entry.jl"},        {"/w/src/a.jl", "/w/lib/a.jl"},
      {"/w/src/sub/b.jl", "/w/other/b.jl"}, {"/w/src", "/w/lib"},
      {"/w/srcs/a.jl", "/w/srcs/a.jl"},  // a folder holds only its own components
      {"/w/main.jl.bak", "/w/main.jl.bak"}, {"/elsewhere/a.jl", "/elsewhere/a.jl"},
  };
  // /w/src/sub/b.jl lies under two renamed folders; the deeper one wins, giving /w/other/b.jl and
  // not /w/lib/sub/b.jl.
  for (const auto& [from, to] : cases) EXPECT_EQ(renamed_path(list, from), std::filesystem::path(to)) << from;
}

}  // namespace renamed_paths_test
}  // namespace quelm::ide
