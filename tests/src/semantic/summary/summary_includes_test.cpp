#include "semantic/summary_includes.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace quelm::semantic {
namespace {

namespace fs = std::filesystem;

// Files in memory: a path maps to its text, or to nothing for a directory.
// `a/../b.jl` and `b.jl` are one file.
class FakeFiles : public IncludeFiles {
 public:
  using Map = std::map<std::string, std::optional<std::string>>;
  explicit FakeFiles(Map files) : files_(std::move(files)) {}
  FakeFiles(std::initializer_list<Map::value_type> files) : files_(files) {}
  bool is_regular_file(const fs::path& path) const override {
    auto found = files_.find(visit_key(path).native());
    return found != files_.end() && found->second;
  }
  fs::path visit_key(const fs::path& path) const override { return path.lexically_normal(); }
  Result<std::string> read(const fs::path& path) const override {
    auto found = files_.find(visit_key(path).native());
    if (found == files_.end() || !found->second) return std::unexpected(std::string("cannot read"));
    if (*found->second == "unreadable") return std::unexpected(std::string("permission denied"));
    return *found->second;
  }

 private:
  Map files_;
};

struct Walked {
  ModuleSummary summary;
  IncludeWalk walk;
};

Walked walk_package(const FakeFiles& files, std::string_view name = "P") {
  Walked walked;
  walked.summary.name = name;
  std::string entry = *files.read("/pkg/src/P.jl");
  walked.walk = summarize_with_includes(walked.summary, "/pkg", "/pkg/src/P.jl", entry, files);
  return walked;
}

TEST(SummaryIncludes, IncludedDefinitionsJoinTheModuleOfTheCall) {
  FakeFiles files{
      {"/pkg/src/P.jl", "module P\ninclude(\"a.jl\")\nmodule Sub\ninclude(\"sub/b.jl\")\nend\nend"},
      {"/pkg/src/a.jl", "f(x) = 1"},
      {"/pkg/src/sub/b.jl", "g() = 2\ninclude(\"../c.jl\")"},
      {"/pkg/src/c.jl", "f(x, y) = 3"},
  };
  Walked walked = walk_package(files);
  EXPECT_TRUE(walked.walk.root_adopted);
  EXPECT_EQ(walked.summary.location, (SourceLocation{"src/P.jl", 7, 8}));
  EXPECT_EQ(walked.summary.functions.at(0).signatures.at(0).location, (SourceLocation{"src/a.jl", 0, 1}));
  const ModuleSummary& sub = walked.summary.submodules.at(0);
  EXPECT_EQ(sub.functions.at(0).name, "g");
  // The function index is the module's: `c.jl` is walked inside Sub.
  ASSERT_EQ(sub.functions.size(), 2u);
  // `sub/../c.jl` names the file `src/c.jl`, as every other spelling of it would.
  EXPECT_EQ(sub.functions[1].signatures.at(0).location.path, "src/c.jl");
  const std::vector<fs::path> expected_files = {"src/P.jl", "src/a.jl", "src/sub/b.jl", "src/c.jl"};
  EXPECT_EQ(walked.walk.files, expected_files);
  EXPECT_EQ(walked.walk.includes.at("src/sub/b.jl"), std::vector<std::string>{"Sub"});
  EXPECT_EQ(walked.walk.includes.at("src/a.jl"), std::vector<std::string>{});
  EXPECT_TRUE(walked.walk.issues.empty());
}

// An include in a block runs its file in the module, from the includer's
// folder, as at the top; what the block itself defines stays out (a `let`
// keeps it local), and an include inside a function is not followed.
TEST(SummaryIncludes, IncludesInBlocksJoinTheModule) {
  FakeFiles files{
      {"/pkg/src/P.jl",
       "module P\n"
       "if ccall(:jl_generating_output, Cint, ()) == 1\n include(\"a.jl\")\nelse\n include(\"b.jl\")\nend\n"
       "let\n local_f() = 0\n include(\"c.jl\")\nend\n"
       "begin\n try\n  include(\"sub/d.jl\")\n catch\n end\nend\n"
       "@static if true\n include(\"e.jl\")\nend\n"
       "function later()\n include(\"f.jl\")\nend\n"
       "end\n"},
      {"/pkg/src/a.jl", "fa() = 1"},
      {"/pkg/src/b.jl", "fb() = 1"},
      {"/pkg/src/c.jl", "fc() = 1"},
      {"/pkg/src/sub/d.jl", "fd() = 1"},
      {"/pkg/src/e.jl", "fe() = 1"},
      {"/pkg/src/f.jl", "ff() = 1"},
  };
  Walked walked = walk_package(files);
  std::vector<std::string> names;
  for (const FunctionSummary& function : walked.summary.functions) names.push_back(function.name);
  EXPECT_EQ(names, (std::vector<std::string>{"fa", "fb", "fc", "fd", "fe", "later"}));
  const std::vector<fs::path> expected_files = {"src/P.jl", "src/a.jl",     "src/b.jl",
                                                "src/c.jl", "src/sub/d.jl", "src/e.jl"};
  EXPECT_EQ(walked.walk.files, expected_files);
  EXPECT_TRUE(walked.walk.issues.empty());
}

TEST(SummaryIncludes, ProblemsBecomeIssues) {
  FakeFiles files{
      {"/pkg/src/P.jl",
       "module P\n"
       "include(\"a.jl\")\ninclude(\"./a.jl\")\n"  // the second is a repetition
       "include(\"dir\")\ninclude(\"gone.jl\")\n"  // a directory and a missing file
       "include(joinpath(@__DIR__, \"x.jl\"))\n"   // a computed path
       "include(\"bad.jl\")\ninclude(\"locked.jl\")\n"
       "include(\"P.jl\")\n"  // the entry itself
       "end"},
      {"/pkg/src/a.jl", "a() = 1"},
      {"/pkg/src/dir", std::nullopt},
      {"/pkg/src/bad.jl", "b() = (\nc() = 2"},
      {"/pkg/src/locked.jl", "unreadable"},
  };
  Walked walked = walk_package(files);
  const std::vector<HarvestIssue> expected = {
      AlreadyIncluded{"/pkg/src/./a.jl"},
      UnresolvedInclude{"dir", "/pkg/src/P.jl"},
      UnresolvedInclude{"gone.jl", "/pkg/src/P.jl"},
      UnresolvedInclude{"(joinpath(@__DIR__, \"x.jl\"))", "/pkg/src/P.jl"},
      ParseErrors{"/pkg/src/bad.jl", 1},
      ReadFailed{"/pkg/src/locked.jl", "permission denied"},
      AlreadyIncluded{"/pkg/src/P.jl"},
  };
  ASSERT_EQ(walked.walk.issues.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(walked.walk.issues[i], expected[i]) << "issue " << i;
  // A file with syntax errors is still walked.
  EXPECT_EQ(walked.summary.functions.size(), 2u);
}

TEST(SummaryIncludes, OnlyTheFirstTopLevelModuleOfThePackageNameIsTheRoot) {
  FakeFiles files{
      {"/pkg/src/P.jl", "\"the package\"\nmodule P\nmodule P end\nend\ninclude(\"more.jl\")"},
      {"/pkg/src/more.jl", "module P end\nmodule Q end"},
  };
  Walked walked = walk_package(files);
  EXPECT_EQ(walked.summary.doc->text, "the package");
  ASSERT_EQ(walked.summary.submodules.size(), 3u);
  EXPECT_EQ(walked.summary.submodules[0].name, "P");
  EXPECT_EQ(walked.summary.submodules[1].location.path, "src/more.jl");
  // Another package name adopts nothing.
  Walked other = walk_package(files, "Other");
  EXPECT_FALSE(other.walk.root_adopted);
  EXPECT_EQ(other.summary.submodules.size(), 3u);
}

TEST(SummaryIncludes, LongChainsStopAtTheDepthLimit) {
  // 300 distinct files, each including the next.
  FakeFiles::Map chain{{"/pkg/src/P.jl", "include(\"f1.jl\")"}};
  auto file = [](int i) { return fmt::format("f{}.jl", i); };
  for (int i = 1; i <= 300; ++i)
    chain[fmt::format("/pkg/src/f{}.jl", i)] = fmt::format("f{}() = 1\ninclude(\"f{}.jl\")", i, i + 1);
  Walked walked = walk_package(FakeFiles(std::move(chain)));
  // The entry and 256 levels below it are walked.
  EXPECT_EQ(walked.walk.files.size(), 1u + MAX_INCLUDE_DEPTH);
  EXPECT_EQ(walked.summary.functions.size(), MAX_INCLUDE_DEPTH);
  ASSERT_EQ(walked.walk.issues.size(), 1u);
  EXPECT_EQ(walked.walk.issues[0], HarvestIssue(UnresolvedInclude{file(257), fs::path("/pkg/src") / file(256)}));
}

}  // namespace
}  // namespace quelm::semantic
