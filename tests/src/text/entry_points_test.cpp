/*
 * Resolves configured entry points against the folder of the config file and checks that the
 * result is absolute, normalized, sorted and free of duplicates, or empty when there is no config
 * file.
 */
#include "text/entry_points.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quelm::text;

TEST(ResolveEntryPoints, JoinsToTheConfigFolderSortsAndDropsDuplicates) {
  fs::path cwd = fs::current_path();
  // These are three different strings for one file, so duplicates can only be found after the
  // paths are normalized.
  const std::vector<fs::path> spellings = {"s/main.jl", "./s/main.jl", "s/x/../main.jl"};
  struct Case {
    std::optional<fs::path> config;
    std::vector<fs::path> entry_points;
    std::vector<fs::path> expected;
  };
  const Case cases[] = {
      {"/d/quelm.toml", spellings, {"/d/s/main.jl"}},
      {"/d/quelm.toml", {"b.jl", "/abs/x.jl", "../up.jl", "a/b.jl"}, {"/abs/x.jl", "/d/a/b.jl", "/d/b.jl", "/up.jl"}},
      // A bare file name lies in the working directory.
      {"quelm.toml", spellings, {cwd / "s/main.jl"}},
      {"cfg/quelm.toml", {"m.jl"}, {cwd / "cfg/m.jl"}},
      {"/d/quelm.toml", {}, {}},
      // No file: the defaults, an empty path, a root.
      {std::nullopt, spellings, {}},
      {"", spellings, {}},
      {"/", spellings, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolve_entry_points(c.entry_points, c.config), c.expected) << c.config.value_or("<default>");
}
