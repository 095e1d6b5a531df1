// `lint` with the project-context rules, end to end: the environment is
// resolved only when one of them is on; a new user's HOME (a depot package
// by tree hash, a juliaup installation, a path dependency) gives findings
// only the library index proves, the same from a warm cache; without an
// environment the rules fall back on the built-in Base and Core; a bare file
// name finds its project; entry points bring undefined-name.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "env/package_slug.hpp"
#include "env/uuid.hpp"
#include "index_fixture.hpp"
#include "support/temp_tree.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path CORPUS = fs::path(QUELM_SHARED_DIR) / "corpus";

constexpr std::string_view EIGHT_RULES =
    "[lint]\nextend-select = [\"undefined-name\", \"call-arity\", \"unresolved-import\", \"function-has-no-methods\", "
    "\"non-public-access\", \"invalid-type-declaration\", \"unresolved-docstring-reference\", \"type-piracy\"]\n";

constexpr std::string_view TINY_UUID = "22222222-3333-4444-5555-666666666666";
constexpr std::string_view TINY_TREE_HASH = "89abcdef0123456789abcdef0123456789abcdef";
constexpr std::string_view LOCAL_UUID = "33333333-4444-5555-6666-777777777777";

class LintProject : public ::testing::Test {
 protected:
  // Only HOME tells where Julia lives; nothing else of the caller's
  // environment reaches the program.
  CliRun run(const fs::path& cwd, std::vector<std::string> args) const {
    std::vector<std::string> env = {"HOME=" + home_.string(), "JULIA_PROJECT",    "JULIA_DEPOT_PATH",  "JULIA_BINDIR",
                                    "XDG_CACHE_HOME",         "QUELM_CACHE_HOME", "PATH=/nonexistent", "NO_COLOR=1"};
    return run_quelm(args, "", cwd.string(), env);
  }

  fs::path cache() const { return home_ / ".cache/quelm/index"; }

  quelm::testing::TempTree tree_;
  fs::path home_ = tree_.root() / "home";
};

// The new user's HOME of the index fixture, with a second depot package
// (by tree hash), a registry and a default environment, and MyApp
// depending also on Tiny and on a path dependency.
class NewUser : public LintProject {
 protected:
  void SetUp() override {
    if (!fs::exists(CORPUS)) GTEST_SKIP() << "no corpus at " << CORPUS;
    fixture_ = quelm::fixture::make_index_fixture(tree_.root(), CORPUS);
    home_ = fixture_.home;
    app_ = fixture_.workspace;
    std::string slug =
        quelm::env::package_slug(*quelm::env::parse_uuid(TINY_UUID), *quelm::env::parse_tree_hash(TINY_TREE_HASH));
    tree_.file(fs::relative(home_ / ".julia/packages/Tiny" / slug / "src/Tiny.jl", tree_.root()).string(),
               "module Tiny\nexport api\napi(x) = x\ninternal_helper(x) = x\nend\n");
    tree_.file(fs::relative(home_ / ".julia/registries/General/Registry.toml", tree_.root()).string(),
               "name = \"General\"\n");
    tree_.file(fs::relative(home_ / ".julia/environments/v1.13/Project.toml", tree_.root()).string(), "[deps]\n");
    tree_.file("work/Local/Project.toml", fmt::format("name = \"Local\"\nuuid = \"{}\"\n", LOCAL_UUID));
    tree_.file("work/Local/src/Local.jl", "module Local\nexport shout\nshout(x) = x\nquiet(x) = x\nend\n");
    std::string project = read_app("Project.toml");
    write_app("Project.toml", project + fmt::format("Tiny = \"{}\"\nLocal = \"{}\"\n", TINY_UUID, LOCAL_UUID));
    std::string manifest = read_app("Manifest.toml");
    write_app("Manifest.toml",
              manifest + fmt::format("\n[[deps.Tiny]]\ngit-tree-sha1 = \"{}\"\nuuid = \"{}\"\nversion = \"0.1.0\"\n"
                                     "\n[[deps.Local]]\npath = \"../Local\"\nuuid = \"{}\"\nversion = \"0.1.0\"\n",
                                     TINY_TREE_HASH, TINY_UUID, LOCAL_UUID));
    write_app(
        "src/MyApp.jl",
        "module MyApp\nimport Flux\nusing Pkg, Tiny, Local\ninclude(\"use.jl\")\ninclude(\"loads.jl\")\nexport run\n"
        "run() = Flux.Chain()\nend\n");
    write_app("src/use.jl",
              "\"\"\"\nTakes [`take`](@ref Base.Iterators.take), not [`nosuch`](@ref Base.Iterators.nosuch).\n\"\"\"\n"
              "function work(x)\n    spec = PackageSpec(\"x\")\n    Tiny.internal_helper(x)\n"
              "    shout(x, x)\n    Local.quiet(x)\n    return api(spec)\nend\n");
    write_app("src/loads.jl", "module Loads\nusing Frobnicate\nend\n");
    write_app("quelm.toml", EIGHT_RULES);
  }

  std::string read_app(const std::string& name) const {
    std::ifstream in(app_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write_app(const std::string& name, std::string_view text) const {
    tree_.file(fs::relative(app_ / name, tree_.root()).string(), text);
  }

  quelm::fixture::IndexFixture fixture_;
  fs::path app_;
};

TEST_F(NewUser, FindsWhatOnlyTheIndexProvesAndWarmEqualsCold) {
  CliRun cold = run(app_, {"lint", "--output", "concise", "."});
  EXPECT_EQ(cold.status, 1) << cold.err;
  EXPECT_EQ(cold.err,
            "./src/loads.jl:2:7: warning[unresolved-import] `Frobnicate` is not a dependency of this project\n"
            "./src/use.jl:2:63: warning[unresolved-docstring-reference] documentation reference "
            "`Base.Iterators.nosuch` does not resolve\n"
            "./src/use.jl:6:5: warning[non-public-access] `Tiny` does not export `internal_helper` or declare it "
            "`public`\n"
            "./src/use.jl:7:5: warning[call-arity] no method of `shout` takes 2 positional arguments (methods "
            "accept 1)\n"
            "./src/use.jl:8:5: warning[non-public-access] `Local` does not export `quiet` or declare it `public`\n");
  EXPECT_TRUE(fs::exists(cache()));
  CliRun warm = run(app_, {"lint", "--output", "concise", "."});
  EXPECT_EQ(warm.status, cold.status);
  EXPECT_EQ(warm.err, cold.err);
  EXPECT_EQ(warm.out, cold.out);
}

TEST_F(NewUser, WithoutAProjectRuleTheEnvironmentIsNotRead) {
  write_app("quelm.toml", "[lint]\n");
  CliRun plain = run(app_, {"lint", "."});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(fs::exists(cache()));
  // type-piracy alone needs the index: Flux's exports are known then.
  write_app("quelm.toml", "[lint]\nselect = [\"type-piracy\"]\n");
  // This Base exports `Pair`; Flux exports `Dense`.
  write_app("src/loads.jl", "Base.show(io, x::Pair) = print(io, x)\nBase.show(io, x::Flux.Dense) = print(io, x)\n");
  CliRun piracy = run(app_, {"lint", "--output", "concise", "."});
  EXPECT_EQ(piracy.err,
            "./src/loads.jl:1:6: warning[type-piracy] `Base.show` commits type piracy: it extends a function this "
            "module does not own, and no argument type is owned here either\n"
            "./src/loads.jl:2:6: warning[type-piracy] `Base.show` commits type piracy: it extends a function this "
            "module does not own, and no argument type is owned here either\n");
  EXPECT_TRUE(fs::exists(cache()));
}

// `P.jl` alone is in the working folder, where the search starts.
TEST_F(LintProject, BareFileNameFindsItsProject) {
  tree_.file("P/Project.toml", "name = \"P\"\nuuid = \"11111111-2222-3333-4444-555555555555\"\n\n[deps]\n");
  tree_.file("P/quelm.toml", "[lint]\nselect = [\"unresolved-import\"]\n");
  tree_.file("P/src/P.jl", "module P\nusing Frobnicate\nend\n");
  const std::string finding = "P.jl:2:7: warning[unresolved-import] `Frobnicate` is not a dependency of this project\n";
  CliRun bare = run(tree_ / "P/src", {"lint", "--output", "concise", "P.jl"});
  EXPECT_EQ(bare.status, 1) << bare.err;
  EXPECT_EQ(bare.err, finding);
  CliRun dotted = run(tree_ / "P/src", {"lint", "--output", "concise", "./P.jl"});
  EXPECT_EQ(dotted.err, "./" + finding);
}

// A file of the package sees the sub-module another included file defines,
// and the methods the package adds to Base's `print` and `Expr` leave them
// Base's, whose methods the built-in Base does not list.
TEST_F(LintProject, PackageFilesSeeWhatTheirPackageDefines) {
  fs::create_directories(home_);
  tree_.file("P/Project.toml", "name = \"P\"\nuuid = \"11111111-2222-3333-4444-555555555555\"\n\n[deps]\n");
  tree_.file("P/quelm.toml", EIGHT_RULES);
  tree_.file("P/src/P.jl", "module P\ninclude(\"tokenize.jl\")\ninclude(\"kinds.jl\")\ninclude(\"parser.jl\")\nend\n");
  tree_.file("P/src/tokenize.jl", "module Tokenize\nexport Lexer\nstruct Lexer end\nend\n");
  tree_.file("P/src/kinds.jl",
             "struct Kind end\nBase.print(io::IO, k::Kind) = print(io, \"Kind\")\nBase.Expr(k::Kind) = Expr(:kind)\n");
  tree_.file("P/src/parser.jl",
             "lex() = Tokenize.Lexer()\nmisspelt() = Tokenise.Lexer()\nshow_kind(io) = print(io, Kind(), \" |\", 2)\n"
             "to_expr(x::Expr) = x\n");
  CliRun lint = run(tree_ / "P", {"lint", "--output", "concise", "."});
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err, "./src/parser.jl:2:14: warning[undefined-name] `Tokenise` is not defined\n");
}

// No project anywhere and no installation: the built-in Base and Core
// judge names, and what they cannot prove stays silent.
TEST_F(LintProject, WithoutAnEnvironmentTheBuiltInNamesJudge) {
  fs::create_directories(home_);
  tree_.file("quelm.toml", EIGHT_RULES);
  tree_.file("a.jl",
             "area(radius) = pi * raduis^2\nBase.unwrap_unionall(1)\nBase.Iterators.flatten(1)\n"
             "\"\"\"\n[`f`](@ref Base.Iterators.nosuch)\n\"\"\"\nf(x) = x\nlength(1, 2, 3)\n");
  tree_.file("b.jl", "using Frobnicate\n");
  CliRun lint = run(tree_.root(), {"lint", "--output", "concise", "."});
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err,
            "./a.jl:1:21: warning[undefined-name] `raduis` is not defined\n"
            "./a.jl:2:1: warning[non-public-access] `Base` does not export `unwrap_unionall` or declare it `public`\n");
}

// Entry points switch undefined-name on for the scripts they reach, which
// are judged in each program.
TEST_F(LintProject, EntryPointsBringUndefinedName) {
  fs::create_directories(home_);
  tree_.file("quelm.toml", "[project]\nentry-points = [\"main.jl\"]\n");
  tree_.file("main.jl", "include(\"lib.jl\")\nprintln(helper())\n");
  tree_.file("lib.jl", "helper() = raduis\n");
  CliRun lint = run(tree_.root(), {"lint", "--output", "concise", "."});
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err, fmt::format("./lib.jl:1:12: warning[undefined-name] `raduis` is not defined in {} (Main)\n",
                                  (tree_ / "main.jl").string()));
}

// call-arity cannot judge a script file, so a directive for it there is
// dormant, not stale.
TEST_F(LintProject, MethodRulesAreDormantInScripts) {
  fs::create_directories(home_);
  tree_.file("quelm.toml", "[project]\nentry-points = [\"main.jl\"]\n[lint]\nextend-select = [\"call-arity\"]\n");
  tree_.file("main.jl", "# quelm-ignore call-arity: scripts are judged elsewhere\nf(x) = x\nf(1, 2)\n");
  CliRun lint = run(tree_.root(), {"lint", "--output", "concise", "."});
  EXPECT_EQ(lint.status, 0) << lint.err;
  EXPECT_EQ(lint.err, "checked 1 file(s): clean\n");
}

// A test file sees the `using Test` and the methods of the runtests.jl that
// includes it; linted alone, nothing says so.
TEST_F(LintProject, IncludedFilesSeeTheirIncluder) {
  fs::create_directories(home_);
  tree_.file("quelm.toml", "[lint]\nextend-select = [\"undefined-name\", \"call-arity\"]\n");
  tree_.file("test/runtests.jl", "using Test\nf(x, y) = x\ninclude(\"t.jl\")\n");
  tree_.file("test/t.jl", "@test 1 == 1\nf(x) = x\nf(1, 2)\n");
  CliRun together = run(tree_.root(), {"lint", "--output", "concise", "test"});
  EXPECT_EQ(together.status, 0) << together.err;
  CliRun alone = run(tree_.root(), {"lint", "--output", "concise", "test/t.jl"});
  EXPECT_EQ(alone.err,
            "test/t.jl:1:2: warning[undefined-name] `@test` is not defined\n"
            "test/t.jl:3:1: warning[call-arity] no method of `f` takes 2 positional arguments (methods accept 1)\n");
}

// The tests a runner brings in without naming them (a loop of computed
// includes inside `@testset`, or code that finds the files) see the
// runner's `using` and imports, which the command line cannot follow: no
// undefined `@test` in them, no unused import in the runner. A package of
// the folder makes them its scripts.
TEST_F(LintProject, TestsARunnerBringsInHaveIncompleteNames) {
  fs::create_directories(home_);
  const char* runners[] = {
      "using P, Test\nimport LinearAlgebra: norm\n@testset \"P\" begin\n for t in [\"a\"]\n"
      "  include(joinpath(@__DIR__, \"test_$t.jl\"))\n end\nend\n",
      "using ParallelTestRunner, P\ntestsuite = find_tests(@__DIR__)\nruntests(P, ARGS; testsuite)\n",
  };
  for (const char* runner : runners) {
    tree_.file("quelm.toml", EIGHT_RULES);
    tree_.file("Project.toml", fmt::format("name = \"P\"\nuuid = \"{}\"\n", LOCAL_UUID));
    tree_.file("src/P.jl", "module P\nexport f\nf() = 1\nend\n");
    tree_.file("test/runtests.jl", runner);
    tree_.file("test/test_a.jl", "@testset \"a\" begin\n @test f() == 1\n @test norm([1.0]) == 1.0\nend\n");
    CliRun lint = run(tree_.root(), {"lint", "--output", "concise", "."});
    EXPECT_EQ(lint.status, 0) << runner << lint.out << lint.err;
    EXPECT_EQ(lint.err, "checked 3 file(s): clean\n") << runner;
  }
}

// An import of a package module that only the package's users read, through
// the module (`Pkg.Fix1`, `Pkg.Cookies.Fix1`) or a module alias
// (`HT.SameSiteLaxMode` after `const HT = Pkg`), is used; one that nobody
// reads is still reported.
TEST_F(LintProject, ImportsThePackageSurfacesAreUsed) {
  fs::create_directories(home_);
  tree_.file("Pkg/Project.toml", "name = \"Pkg\"\nuuid = \"11111111-2222-3333-4444-555555555555\"\n\n[deps]\n");
  tree_.file("Pkg/quelm.toml", EIGHT_RULES);
  tree_.file("Pkg/src/Pkg.jl",
             "module Pkg\nimport Base: Fix1, Fix2\ninclude(\"cookies.jl\")\n"
             "using .Cookies: SameSiteLaxMode, SameSiteStrictMode\nend\n");
  tree_.file("Pkg/src/cookies.jl",
             "module Cookies\nimport Base: Fix1, Fix2\nconst SameSiteLaxMode = 1\nconst SameSiteStrictMode = 2\nend\n");
  tree_.file(
      "Pkg/test/runtests.jl",
      "using Test\nusing Pkg\nconst HT = Pkg\n@test HT.SameSiteLaxMode == 1\n@test Pkg.Fix1 !== Pkg.Cookies.Fix1\n");
  CliRun lint = run(tree_ / "Pkg", {"lint", "--output", "concise", "."});
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err,
            "./src/Pkg.jl:2:20: warning[unused-import] `Fix2` is imported but never used\n"
            "./src/Pkg.jl:4:34: warning[unused-import] `SameSiteStrictMode` is imported but never used\n"
            "./src/cookies.jl:2:20: warning[unused-import] `Fix2` is imported but never used\n");
}

}  // namespace
