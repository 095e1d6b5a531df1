// The snapshot of the process environment and the depot list it gives.

#include "env/julia_env.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;

// Brackets around each path make spaces and the borders between entries visible in a failed
// comparison.
std::string joined(const std::vector<fs::path>& paths) {
  std::string out;
  for (const fs::path& path : paths) out += "[" + path.native() + "]";
  return out;
}

TEST(JuliaEnv, DepotList) {
  struct Case {
    std::optional<std::string> home;
    std::optional<std::string> depot_path;
    const char* depots;
  };
  // A blank depot path counts as unset, but "\t:" does not, because of its colon, and keeps the
  // tab as a folder name. An empty piece stands for HOME/.julia and is dropped without a HOME, so
  // "::" gives that folder three times and ":/x" only /x. Repeated entries stay, and spaces inside
  // a piece are kept.
  const Case cases[] = {
      {{}, {}, ""},
      {"/home/a", {}, "[/home/a/.julia]"},
      {"", {}, "[.julia]"},
      {"/home/a", "   ", "[/home/a/.julia]"},
      {"/home/a", "/d1:", "[/d1][/home/a/.julia]"},
      {"/home/a", "::", "[/home/a/.julia][/home/a/.julia][/home/a/.julia]"},
      {{}, ":/x", "[/x]"},
      {{}, "a: b", "[a][ b]"},
      {"/h", "rel/d:/d2:/d2", "[rel/d][/d2][/d2]"},
      {"/h", "\t:", "[\t][/h/.julia]"},
  };
  for (const Case& c : cases) {
    JuliaEnv env;
    if (c.home) env.home = fs::path(*c.home);
    env.julia_depot_path = c.depot_path;
    EXPECT_EQ(joined(depot_paths(env)), c.depots) << c.home.value_or("-") << " " << c.depot_path.value_or("-");
  }
}

TEST(JuliaEnv, SnapshotTakesValuesAsSet) {
  // Set but empty must stay an empty string, distinct from unset.
  ScopedEnvironment project("JULIA_PROJECT", "");
  ScopedEnvironment depot("JULIA_DEPOT_PATH", " /d ");
  ScopedEnvironment home("HOME", "/home/\xff");
  // 0xC3 starts a two-byte UTF-8 sequence that is not finished, so the whole variable is treated
  // as unset.
  ScopedEnvironment bindir("JULIA_BINDIR", "/opt/\xc3");
  ScopedEnvironment path("PATH", std::nullopt);
  JuliaEnv env = read_julia_env("/start");
  EXPECT_EQ(env.start_dir, "/start");
  EXPECT_EQ(env.julia_project, "");
  EXPECT_EQ(env.julia_depot_path, " /d ");
  // HOME is taken raw; the other variables only as valid UTF-8.
  EXPECT_EQ(env.home, fs::path("/home/\xff"));
  EXPECT_EQ(env.julia_bindir, std::nullopt);
  EXPECT_EQ(env.search_path, std::nullopt);
  JuliaEnv unset_home;
  {
    // Hides the outer HOME for this block only.
    ScopedEnvironment no_home("HOME", std::nullopt);
    unset_home = read_julia_env("");
  }
  EXPECT_EQ(unset_home.home, std::nullopt);
}

}  // namespace
}  // namespace quelm::env
