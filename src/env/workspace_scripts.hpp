#pragma once
// The scripts of a workspace: the test runner and the documentation builder
// of each project folder (`test/runtests.jl`, `docs/make.jl`), with every
// file their static includes reach. They are not part of any package, yet
// they load the workspace's packages, so that their names are the
// packages' names:
//
//   test/runtests.jl   using P; include("api.jl")
//   test/api.jl        @test f(1) == 2        (f is P's)

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace quelm::env {

struct WorkspaceScripts {
  // Normalised, sorted, each once.
  std::vector<std::filesystem::path> entries;
  // Every file the entries reach that could be read, the entries among
  // them; normalised, sorted, each once.
  std::vector<std::filesystem::path> files;
  // The files whose names are not all known: each runner that includes
  // computed paths (`for t in tests include(t) end`, also inside
  // `@testset` or a function) or finds its tests itself
  // (`runtests(P, ARGS; testsuite = find_tests(@__DIR__))`), and the files
  // it may so bring in. Normalised, sorted.
  std::vector<std::filesystem::path> computed = {};
  // Per such runner, the `.jl` files below its folder that no literal
  // include reaches: they run in the runner's program, where its computed
  // includes stand. Normalised, sorted.
  std::map<std::filesystem::path, std::vector<std::filesystem::path>> adopted = {};

  friend bool operator==(const WorkspaceScripts&, const WorkspaceScripts&) = default;
};

// The scripts of each folder that exist as regular files, and what their
// includes reach (regular files only). With `packages`, a runner (a file
// that holds a computed include, or a `test/runtests.jl` that includes
// nothing and finds its tests itself) adopts the `.jl` files below its
// folder that no literal include reaches; every other `.jl` file of the
// folders, outside their `src/`, that loads one of `packages` (`using P`,
// `import P`, `using P: x`) is a script of its own: tests, tutorials,
// examples and the package extensions of `ext/`. Files are parsed for their
// include calls and imports and nothing more. Runs on a large stack.
WorkspaceScripts discover_workspace_scripts(std::span<const std::filesystem::path> project_dirs,
                                            std::span<const std::string> packages = {});

}  // namespace quelm::env
