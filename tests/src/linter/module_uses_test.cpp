// Fixture trees: files that include each other, each with the inline
// expectations of a lint fixture, written to a fresh folder and linted
// together as the command line lints them.

#include "linter/module_uses.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "lint_fixture.hpp"
#include "linter/lint_files.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "support/temp_tree.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;

struct TreeFile {
  const char* path;
  const char* text;
};

struct TreeCase {
  const char* name;
  std::vector<TreeFile> files;
  // The paths given to the lint, below the tree; all of it when empty.
  std::vector<const char*> lint_paths = {};
};

// A package module importing for the files it includes: a method extension,
// a qualified use, an operator's use, a read two includes down, and the
// module path of the include deciding which module's imports a file sees.
const TreeCase PACKAGE = {
    "package",
    {{"src/Pkg.jl", R"(module Pkg
import Base: show, length
import Base: ==, isless, <
#                        ^ unused-import: `<` is imported but never used
using LinearAlgebra: norm, dot, cross
#                          ^^^ unused-import: `dot` is imported but never used
import Random
import Statistics
#      ^^^^^^^^^^ unused-import: `Statistics` is imported but never used
using Printf: @printf
include("steps.jl")
module Inner
import Base: push!
#            ^^^^^ unused-import: `push!` is imported but never used
end
end
)"},
     {"src/steps.jl", R"(show(io::IO, x::Vector{Symbol}) = print(io, "symbols")
same(a, b) = a == b
isless(a::Tuple{Symbol}, b::Tuple{Symbol}) = false
function length(x::Tuple{Symbol})
    1
end
measure(x) = norm(x)
draw() = Random.rand()
report(x) = @printf("%d", x)
push!(v) = v
import Base: maximum
#            ^^^^^^^ unused-import: `maximum` is imported but never used
include("deeper/more.jl")
)"},
     {"src/deeper/more.jl", "product(a, b) = cross(a, b)\n"}},
};

// Sibling files of one runtests.jl see each other's imports, also when the
// include stands in a test set.
const TreeCase RUNTESTS = {
    "runtests",
    {{"test/runtests.jl", R"(using Test
include("setup.jl")
@testset "a" begin
    include("a.jl")
end
)"},
     {"test/setup.jl", R"(using LinearAlgebra: norm, det
#                          ^^^ unused-import: `det` is imported but never used
)"},
     {"test/a.jl", "@test norm([3, 4]) == 5\n"}},
};

// Only the module file is named: the files it includes are read to judge it.
const TreeCase NAMED_FILE = {
    "named-file",
    {{"src/Pkg.jl", R"(module Pkg
import Base: show
import Dates
#      ^^^^^ unused-import: `Dates` is imported but never used
include("show.jl")
end
)"},
     {"src/show.jl", "show(io::IO, ::Tuple{}) = print(io, \"()\")\n"}},
    {"src/Pkg.jl"},
};

// A redefinition after a call is deliberate in a script, but not in a file
// that a module includes.
const TreeCase REDEFINITION = {
    "redefinition",
    {{"test/script.jl", R"(f(x) = 1
println(f(1))
f(x) = 2
)"},
     {"src/Pkg.jl", R"(module Pkg
include("defs.jl")
end
)"},
     {"src/defs.jl", R"(kk(x) = 1
kk(1)
kk(x) = 2
#^ duplicate-method: `kk` is already defined with this signature earlier in this file; the later definition replaces the earlier one
)"}},
};

// Files that a module includes reach its imports from their sub-modules by
// relative paths, and from the quotes their macros return, which resolve in
// the macro's module.
const TreeCase SUBMODULES = {
    "submodules",
    {{"src/Plots.jl", R"(module Plots
import Dates
import TableOperations
import PrecompileTools
import Statistics
#      ^^^^^^^^^^ unused-import: `Statistics` is imported but never used
import Printf
#      ^^^^^^ unused-import: `Printf` is imported but never used
include("commons.jl")
include("init.jl")
end
)"},
     {"src/commons.jl", R"(module Commons
using ..Dates
import ..TableOperations: select
rows(t) = select(t)
end
)"},
     {"src/init.jl", R"(macro setup(body)
    quote
        PrecompileTools.@setup_workload begin
            $(esc(body))
        end
    end
end
)"}},
};

void check_tree(const TreeCase& tree_case) {
  SCOPED_TRACE(tree_case.name);
  quelm::testing::TempTree tree;
  for (const TreeFile& file : tree_case.files) tree.file(file.path, file.text);
  std::vector<fs::path> paths;
  for (const char* path : tree_case.lint_paths) paths.push_back(tree / path);
  if (paths.empty()) paths.push_back(tree.root());
  static const config::Settings settings;
  static const discovery::ExcludeFilter filter;
  static const ProjectContext project;
  auto outcome = lint_files(LintFilesRequest{paths, &settings, &filter, std::nullopt, &project});
  ASSERT_TRUE(outcome);
  for (const TreeFile& file : tree_case.files) {
    auto result = std::ranges::find(outcome->results, std::optional<fs::path>(tree / file.path), &FileLintResult::path);
    if (result == outcome->results.end()) continue;
    Result<testing::Fixture> fixture = testing::read_fixture(file.text, "unused-import");
    ASSERT_TRUE(fixture) << file.path << ": " << fixture.error();
    EXPECT_EQ(testing::describe_findings(file.text, result->diagnostics),
              testing::describe_expectations(file.text, fixture->expectations))
        << file.path;
  }
}

TEST(ModuleUses, FixtureTrees) {
  for (const TreeCase* tree_case : {&PACKAGE, &RUNTESTS, &NAMED_FILE, &REDEFINITION, &SUBMODULES})
    check_tree(*tree_case);
}

// The same files without a path between them share nothing: each module is
// its own, and a file included from nowhere is a script.
TEST(ModuleUses, UnrelatedFilesShareNothing) {
  quelm::testing::TempTree tree;
  std::string a_text = "using Base: sum\n";
  std::string b_text = "sum([1])\n";
  std::vector<syntax::ParseResult> parsed = {syntax::parse_source(a_text), syntax::parse_source(b_text)};
  std::vector<semantic::SemanticModel> models = {semantic::build_semantic_model(parsed[0].root),
                                                 semantic::build_semantic_model(parsed[1].root)};
  std::vector<ModuleUsesEntry> entries = {{tree / "a.jl", parsed[0].root, &models[0], a_text},
                                          {tree / "b.jl", parsed[1].root, &models[1], b_text}};
  ModuleUses uses = gather_module_uses(entries);
  EXPECT_FALSE(uses.of(0).used_in_module(0, "sum"));
  EXPECT_FALSE(uses.of(0).top_level_in_module());
}

// An include of a file that is missing or no regular file adds nothing, and
// a file that includes itself is one module with itself.
TEST(ModuleUses, MissingAndCyclicIncludes) {
  quelm::testing::TempTree tree;
  std::string text = "using Base: sum\ninclude(\"gone.jl\")\ninclude(\"/dev/null\")\ninclude(\"a.jl\")\n";
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  std::vector<ModuleUsesEntry> entries = {{tree / "a.jl", parsed.root, &model, text}};
  ModuleUses uses = gather_module_uses(entries);
  EXPECT_FALSE(uses.of(0).used_in_module(0, "sum"));
  EXPECT_FALSE(uses.of(0).top_level_in_module());
}

}  // namespace
}  // namespace quelm::linter
