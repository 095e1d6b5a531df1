// Where `lint` with the project-context rules places a package's files:
// an include spelled `./a.jl` or `sub/../a.jl` reaches the same file as
// `a.jl`, and files that only a computed include reaches belong to the
// package, in a module whose names are not all known.

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/temp_tree.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PROJECT = "name = \"Pk\"\nuuid = \"11111111-2222-3333-4444-555555555555\"\n\n[deps]\n";

class LintMembership : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(home_); }

  CliRun run(const fs::path& cwd, std::vector<std::string> args) const {
    std::vector<std::string> env = {"HOME=" + home_.string(), "JULIA_PROJECT",    "JULIA_DEPOT_PATH",  "JULIA_BINDIR",
                                    "XDG_CACHE_HOME",         "QUELM_CACHE_HOME", "PATH=/nonexistent", "NO_COLOR=1"};
    return run_quelm(args, "", cwd.string(), env);
  }

  quelm::testing::TempTree tree_;
  fs::path home_ = tree_.root() / "home";
};

// However the include spells the path, `a.jl` is the package's: `helper`
// is its own name, not a non-public one of another module.
TEST_F(LintMembership, IncludeSpellingsReachOneFile) {
  struct Case {
    std::string literal;
    std::string folder;  // where a.jl lies below src
  };
  const std::vector<Case> cases = {
      {"a.jl", ""}, {"./a.jl", ""}, {".//a.jl", ""}, {"sub/../a.jl", ""}, {"./sub/./b/../a.jl", "sub/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    quelm::testing::TempTree tree;
    tree.file("Pk/Project.toml", std::string(PROJECT));
    tree.file("Pk/quelm.toml", "[lint]\nextend-select = [\"undefined-name\", \"non-public-access\"]\n");
    tree.file("Pk/src/sub/b/.keep", "");
    tree.file("Pk/src/Pk.jl",
              fmt::format("module Pk\nexport f\nf(x) = 1\nhelper(x) = x\ninclude(\"{}\")\nend\n", c.literal));
    tree.file("Pk/src/" + c.folder + "a.jl", "g(x) = helper(x) + Pk.helper(x) + undefined_zz(x)\n");
    CliRun lint = run(tree / "Pk", {"lint", "--output", "concise", "."});
    EXPECT_EQ(lint.err,
              fmt::format("./src/{}a.jl:1:35: warning[undefined-name] `undefined_zz` is not defined\n", c.folder));
  }
}

// Files reached only by a loop of includes are the package's: their names
// are not judged (the loop may bring in more than the folder shows), and an
// import they use is not unused. Outside the module that holds the loop,
// names are judged as before.
TEST_F(LintMembership, ComputedIncludesBringTheirFilesIntoTheModule) {
  tree_.file("Pk/Project.toml", std::string(PROJECT));
  tree_.file("Pk/quelm.toml", "[lint]\nextend-select = [\"undefined-name\", \"unused-import\"]\n");
  tree_.file("Pk/src/Pk.jl",
             "module Pk\ninclude(\"top.jl\")\nmodule Dists\nusing Base.Iterators: flatten\nexport Normal\n"
             "for f in [\"normal.jl\", \"gamma.jl\"]\n    include(joinpath(\"univariate\", f))\nend\nend\nend\n");
  tree_.file("Pk/src/top.jl", "top(x) = Dists.Normal() + raduis\n");
  tree_.file("Pk/src/univariate/normal.jl", "struct Normal end\npdf(d::Normal) = gammafn(d) + collect(flatten(1))\n");
  tree_.file("Pk/src/univariate/gamma.jl", "gammafn(x) = raduis\n");
  CliRun lint = run(tree_ / "Pk", {"lint", "--output", "concise", "."});
  EXPECT_EQ(lint.err, "./src/top.jl:1:27: warning[undefined-name] `raduis` is not defined\n");
  // Alone, a file behind the loop is still the package's.
  CliRun alone = run(tree_ / "Pk", {"lint", "--output", "concise", "src/univariate/gamma.jl"});
  EXPECT_EQ(alone.status, 0) << alone.err;
}

// A test that a loop of runtests.jl runs sees what the runner sees, which
// no reading tells: its names are not judged. A stray script is judged.
TEST_F(LintMembership, TestsBehindALoopOfTheRunnerAreNotJudged) {
  tree_.file("Pk/Project.toml", std::string(PROJECT));
  tree_.file("Pk/quelm.toml", "[lint]\nextend-select = [\"undefined-name\"]\n");
  tree_.file("Pk/src/Pk.jl", "module Pk\nend\n");
  tree_.file("Pk/test/runtests.jl", "using Test, Pk\nfor t in [\"t_a.jl\"]\n    include(t)\nend\n");
  tree_.file("Pk/test/t_a.jl", "@test 1 == 1\n");
  tree_.file("Pk/scripts/stray.jl", "@test 1 == 1\n");
  CliRun lint = run(tree_ / "Pk", {"lint", "--output", "concise", "."});
  EXPECT_EQ(lint.err, "./scripts/stray.jl:1:2: warning[undefined-name] `@test` is not defined\n");
}

// An extension may load the package, its dependencies and its weak
// dependencies, and nothing else; a file an extension includes sees the
// names of the extension's module, alone or beside it. Without an
// `[extensions]` table every `ext/NAME.jl` and `ext/NAME/NAME.jl` is an
// extension; with one, only the entries it names.
TEST_F(LintMembership, ExtensionsLoadTheFamilyAndTheirParts) {
  struct Case {
    std::string table;
    std::string expected;
  };
  const std::string judged =
      "./ext/PExt.jl:6:7: warning[unresolved-import] `Bar` is not a dependency of this project\n"
      "./ext/QExt.jl:6:7: warning[undefined-name] `undefined_zz` is not defined\n";
  const std::vector<Case> cases = {
      {"[extensions]\nPExt = \"Foo\"\nQExt = [\"Foo\", \"Dep\"]\nRExt = \"Foo\"\n", judged},
      {"", judged},
      // QExt unlisted: a part of some extension, read as an included file.
      {"[extensions]\nPExt = \"Foo\"\nRExt = \"Foo\"\n", judged.substr(0, judged.find('\n') + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    quelm::testing::TempTree tree;
    tree.file("P/Project.toml",
              "name = \"P\"\nuuid = \"11111111-2222-3333-4444-555555555555\"\n\n"
              "[deps]\nDep = \"33333333-2222-3333-4444-555555555555\"\n\n"
              "[weakdeps]\nFoo = \"22222222-2222-3333-4444-555555555555\"\n\n" +
                  c.table);
    tree.file("P/quelm.toml", "[lint]\nextend-select = [\"undefined-name\", \"unresolved-import\"]\n");
    tree.file("P/src/P.jl", "module P\nf(x) = 0\nhelper() = 1\nend\n");
    tree.file("P/ext/PExt.jl",
              "module PExt\nusing P, Foo\nimport P: f\nf(x::Foo.T) = 1\ng() = P.helper()\nusing Bar\nend\n");
    tree.file("P/ext/QExt.jl",
              "module QExt\nusing P\nimport Foo, Dep\nimport P: f\nf(x::Foo.T) = Dep.two()\nr() = undefined_zz\nend\n");
    tree.file("P/ext/RExt/RExt.jl",
              "module RExt\nusing P\nimport P: f\nf(x::Int) = 3\ninclude(\"impl.jl\")\nr() = 1\nend\n");
    tree.file("P/ext/RExt/impl.jl", "k(x) = f(x) + r()\n");
    CliRun lint = run(tree / "P", {"lint", "--output", "concise", "."});
    EXPECT_EQ(lint.err, c.expected);
    CliRun part = run(tree / "P", {"lint", "--output", "concise", "ext/RExt/impl.jl"});
    EXPECT_EQ(part.status, 0) << part.err;
  }
}

// A member of a workspace whose other members the run does not know: the
// bare declarations of the member's package are not judged, however the
// path of the run is spelled. Before, a `./` path met the package's own
// folder again as `Pk/.` and took it for the workspace around it.
TEST_F(LintMembership, PathSpellingsKeepTheWorkspaceAround) {
  quelm::testing::TempTree tree;
  tree.file("Project.toml", "[workspace]\nprojects = [\"lib/Pk\", \"lib/Other\"]\n");
  tree.file("lib/Other/Project.toml", "name = \"Other\"\nuuid = \"21111111-2222-3333-4444-555555555555\"\n");
  tree.file("lib/Other/src/Other.jl", "module Other\nimport Pk\nPk.hook(x::Int) = x\nend\n");
  tree.file("lib/Pk/Project.toml", std::string(PROJECT));
  tree.file("lib/Pk/quelm.toml", "[lint]\nextend-select = [\"function-has-no-methods\"]\n");
  tree.file("lib/Pk/src/Pk.jl", "module Pk\nfunction hook end\nuse() = hook(1)\nend\n");
  for (std::string path : {".", "./src", "src", "./src/Pk.jl", "../Pk/src"}) {
    SCOPED_TRACE(path);
    CliRun lint = run(tree / "lib/Pk", {"lint", "--output", "concise", path});
    EXPECT_EQ(lint.status, 0) << lint.err;
  }
}

}  // namespace
