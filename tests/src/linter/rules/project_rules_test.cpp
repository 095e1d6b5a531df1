// The project-context rules where the library cannot prove a finding: the
// built-in Base and Core, which list names only, a file whose names cannot
// all be judged, and a file without a project.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"

namespace quelm::linter::testing {
namespace {

struct ProjectCase {
  std::string_view name;
  std::string source;
  std::vector<std::string> select;
  std::vector<std::string> libraries;
  std::optional<std::string> package;
  std::vector<std::string> findings;
  // Files of tests/data/lint/included the package's entry file includes.
  std::vector<std::string> package_files = {};
};

const std::vector<std::string> EIGHT = {"undefined-name",
                                        "call-arity",
                                        "unresolved-import",
                                        "function-has-no-methods",
                                        "non-public-access",
                                        "invalid-type-declaration",
                                        "unresolved-docstring-reference",
                                        "type-piracy"};

std::vector<ProjectCase> project_cases() {
  return {
      // A file's own `Base.show` is no evidence that Base has no `show(x)`.
      {"ExtendedBuiltinFunction",
       "struct P end\nBase.show(io::IO, x::P) = print(io, x)\nshow(P())\nlength(1, 2)\n",
       {"call-arity"},
       {},
       std::nullopt,
       {}},
      {"ExtendedHarvestedFunction",
       "struct P end\nBase.show(io::IO, x::P) = print(io, x)\nshow(P())\nlength(1, 2)\n",
       {"call-arity"},
       {"Base", "Core"},
       std::nullopt,
       {"3:1-10 call-arity: no method of `show` takes 1 positional argument (methods accept 2-3)",
        "4:1-13 call-arity: no method of `length` takes 2 positional arguments (methods accept 1)"}},
      // The built-in Base has no sub-modules and no unexported names.
      {"BuiltinDocstringTargets",
       "\"\"\"\n[`f`](@ref Base.Iterators.flatten), [`g`](@ref Base.NoSuch.f), [`h`](@ref Base.raduis)\n\"\"\"\n"
       "f(x) = x\n",
       {"unresolved-docstring-reference"},
       {},
       std::nullopt,
       {}},
      {"BuiltinNonPublicRead",
       "Base.summarysize(1)\nBase.unwrap_unionall(1)\nBase.Iterators.flatten(1)\n",
       {"non-public-access"},
       {},
       std::nullopt,
       {"2:1-21 non-public-access: `Base` does not export `unwrap_unionall` or declare it `public`"}},
      // A whole-module `using` nobody knows hides what the file sees.
      {"UnknownUsingSilencesAll",
       "using Unknowable\nf(x) = raduis\nf(1, 2)\nBase.show(io::IO, x::Int) = 1\nBase.unwrap_unionall(1)\n"
       "function g end\ng(1)\nh(y::f) = y\n",
       EIGHT,
       {},
       std::nullopt,
       {}},
      {"EvalSilencesTheNameRules",
       "eval(:(z = 1))\nf(x) = raduis\nf(1, 2)\nfunction g end\ng(1)\nh(y::f) = y\nBase.unwrap_unionall(1)\n"
       "Base.show(io::IO, x::Int) = 1\n",
       EIGHT,
       {},
       std::nullopt,
       // type-piracy needs only the usings to be known.
       {"8:6-10 type-piracy: `Base.show` commits type piracy: it extends a function this module does not own, and no "
        "argument type is owned here either"}},
      // A standalone file that includes another may see what that defines.
      {"StandaloneWithInclude", "include(\"other.jl\")\nf(x) = raduis\nf(1, 2)\n", EIGHT, {}, std::nullopt, {}},
      {"PackageFileWithInclude",
       "include(\"other.jl\")\nf(x) = raduis\nf(1, 2)\n",
       EIGHT,
       {},
       "Pkg",
       {"2:8-14 undefined-name: `raduis` is not defined",
        "3:1-8 call-arity: no method of `f` takes 2 positional arguments (methods accept 1)"}},
      // A module that re-exports has exports no summary shows.
      {"ReExporterHidesNames",
       "using Reexporter\nf(x) = raduis\n",
       {"undefined-name"},
       {"Reexporter"},
       std::nullopt,
       {}},
      // A module whose top level runs `eval` has names and exports no summary shows: those of
      // a whole-module `using` of it, and those of its own files.
      {"EvaluatingModuleHidesNames",
       "using Evaluated\nf(x) = Variable(raduis)\n",
       {"undefined-name"},
       {"Evaluated"},
       std::nullopt,
       {}},
      {"EvaluatingHostModuleHidesNames", "f(x) = alpha + raduis\n", {"undefined-name"}, {}, "Pkg", {}, {"computed.jl"}},
      {"PlainUsingShowsNames",
       "using Dep\nf(x) = visible(raduis)\n",
       {"undefined-name"},
       {"Dep"},
       std::nullopt,
       {"2:16-22 undefined-name: `raduis` is not defined"}},
      // Without declared dependencies nothing says what the project lacks.
      {"NoProjectNoImportFinding", "using Frobnicate\n", {"unresolved-import"}, {}, std::nullopt, {}},
  };
}

TEST(ProjectRules, StaySilentWhereTheLibraryProvesNothing) {
  for (const ProjectCase& c : project_cases()) {
    SCOPED_TRACE(std::string(c.name));
    FixtureSetup setup;
    setup.select = c.select;
    setup.libraries = c.libraries;
    setup.package = c.package;
    setup.package_files = c.package_files;
    std::vector<Diagnostic> found = lint_fixture("case.jl", c.source, setup);
    EXPECT_EQ(describe_findings(c.source, found), c.findings);
  }
}

void write_file(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A docstring's target may name a heading anchor of the package's manual
// (`docs/src/**/*.md`); a target named nowhere is still reported.
TEST(ProjectRules, ManualHeadingAnchorsResolve) {
  std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "quelm_manual_anchors";
  std::filesystem::remove_all(root);
  write_file(root / "Project.toml", "name = \"Pkg\"\n");
  write_file(root / "docs" / "src" / "lib" / "api.md", "# [Functions](@id funcs)\n\n## Usage\n");
  write_file(root / "docs" / "src" / "notes.txt", "# [Other](@id elsewhere)\n");
  const std::string source =
      "\"\"\"\nSee [`f`](@ref funcs), [`u`](@ref Usage), [`e`](@ref elsewhere), [`n`](@ref nowhere).\n\"\"\"\n"
      "area(r) = r\n";
  FixtureSetup setup;
  setup.select = {"unresolved-docstring-reference"};
  setup.libraries = {"Base", "Core"};
  setup.package = "Pkg";
  std::vector<Diagnostic> found = lint_fixture(root / "src" / "Pkg.jl", source, setup);
  EXPECT_EQ(describe_findings(source, found),
            (std::vector<std::string>{
                "2:54-63 unresolved-docstring-reference: documentation reference `elsewhere` does not resolve",
                "2:77-84 unresolved-docstring-reference: documentation reference `nowhere` does not resolve"}));
  // Without the manual the anchor is unknown.
  std::filesystem::remove_all(root / "docs");
  found = lint_fixture(root / "src" / "Pkg.jl", source, setup);
  EXPECT_EQ(found.size(), 4U);
  std::filesystem::remove_all(root);
}

// A package's extension (`ext/` beside the parent's project file) is of the
// parent's family: the parent's functions and types are its own and the
// parent's internals are open to it. The same text elsewhere in the project
// is judged as any other file, and a piracy of Base is reported in both.
TEST(ProjectRules, ExtensionsShareTheirParentsOwnership) {
  std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "quelm_extension_family";
  std::filesystem::remove_all(root);
  write_file(root / "Project.toml", "name = \"Dep\"\n\n[extensions]\nDepTestExt = \"Test\"\n");
  const std::string source =
      "module DepTestExt\nimport Dep\nusing Dep: Widget\nDep.visible(x::Int) = x\n"
      "Base.show(io::IO, w::Widget) = nothing\nBase.length(x::Int) = 1\nf() = Dep.hidden(1)\nend\n";
  FixtureSetup setup;
  setup.select = {"type-piracy", "non-public-access"};
  setup.libraries = {"Base", "Core", "Dep"};
  const std::string base_piracy =
      "6:6-12 type-piracy: `Base.length` commits type piracy: it extends a function this module does not own, and "
      "no argument type is owned here either";
  struct PathCase {
    std::filesystem::path file;
    std::vector<std::string> findings;
  };
  const std::vector<PathCase> cases = {
      {root / "ext" / "DepTestExt.jl", {base_piracy}},
      {root / "ext" / "DepTestExt" / "DepTestExt.jl", {base_piracy}},
      {root / "scripts" / "DepTestExt.jl",
       {"4:5-12 type-piracy: `Dep.visible` commits type piracy: it extends a function this module does not own, "
        "and no argument type is owned here either",
        "5:6-10 type-piracy: `Base.show` commits type piracy: it extends a function this module does not own, and "
        "no argument type is owned here either",
        base_piracy, "7:7-17 non-public-access: `Dep` does not export `hidden` or declare it `public`"}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.file.string());
    std::vector<Diagnostic> found = lint_fixture(c.file, source, setup);
    EXPECT_EQ(describe_findings(source, found), c.findings);
  }
  std::filesystem::remove_all(root);
}

// What a package's extensions and the other workspace packages add to a bare
// declaration is counted; fellow members of a workspace that the context
// does not know may add methods no summary shows, so the call is not judged
// then. A plain package still has its finding.
TEST(ProjectRules, FamiliesMayAddMethodsUnseen) {
  std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "quelm_method_family";
  const std::string source = "function normalize end\nnormalize(\"data\")\n";
  const std::vector<std::string> reported = {
      "2:1-10 function-has-no-methods: `normalize` has no methods: every definition is a bodyless `function "
      "normalize end`"};
  using Modules = std::vector<std::pair<std::string, std::string>>;  // name, body
  struct FamilyCase {
    std::string_view name;
    std::vector<std::pair<std::string, std::string>> files;  // relative path, text
    std::string package_folder;
    std::vector<std::string> findings;
    Modules extensions = {};
    Modules workspace = {};
  };
  const std::string project = "name = \"Pkg\"\n";
  const std::string weak = project + "\n[weakdeps]\nTest = \"8dfed614-e22c-5e08-85e1-65c5234f0b40\"\n";
  const std::string members = "[workspace]\nprojects = [\"lib/Pkg\", \"lib/B\"]\n";
  const std::vector<FamilyCase> cases = {
      {"PlainPackage", {{"Project.toml", project}}, ".", reported},
      // The extensions' methods are counted, not guessed at.
      {"ExtensionAddingNothing", {{"Project.toml", weak}}, ".", reported, {{"PkgTestExt", "using Pkg\n"}}},
      {"ExtensionAddingQualified",
       {{"Project.toml", weak}},
       ".",
       {},
       {{"PkgTestExt", "using Pkg\nPkg.normalize(x::String) = x\n"}}},
      {"ExtensionAddingImported",
       {{"Project.toml", weak}},
       ".",
       {},
       {{"PkgTestExt", "import Pkg: normalize\nnormalize(x::String) = x\n"}}},
      {"ExtensionOwnFunctionOfTheName",
       {{"Project.toml", weak}},
       ".",
       reported,
       {{"PkgTestExt", "normalize(x::String) = x\n"}}},
      {"WeakDependencies", {{"Project.toml", weak}}, ".", reported},
      // Members the context does not know may add methods unseen.
      {"WorkspaceMember",
       {{"Project.toml", "[workspace]\nprojects = [\"lib/Pkg\"]\n"}, {"lib/Pkg/Project.toml", project}},
       "lib/Pkg",
       reported},
      {"UnknownWorkspaceMember",
       {{"Project.toml", members}, {"lib/Pkg/Project.toml", project}, {"lib/B/Project.toml", "name = \"B\"\n"}},
       "lib/Pkg",
       {}},
      {"KnownMemberAddingNothing",
       {{"Project.toml", members}, {"lib/Pkg/Project.toml", project}, {"lib/B/Project.toml", "name = \"B\"\n"}},
       "lib/Pkg",
       reported,
       {},
       {{"B", "using Pkg\nb(x) = 1\n"}}},
      {"KnownMemberAddingAMethod",
       {{"Project.toml", members}, {"lib/Pkg/Project.toml", project}, {"lib/B/Project.toml", "name = \"B\"\n"}},
       "lib/Pkg",
       {},
       {},
       {{"B", "import Pkg\nmodule Inner\nimport Pkg\nPkg.normalize(x::Int) = x\nend\n"}}},
      {"OuterProjectWithoutWorkspace",
       {{"Project.toml", "[deps]\n"}, {"lib/Pkg/Project.toml", project}},
       "lib/Pkg",
       reported},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    FixtureSetup setup;
    setup.select = {"function-has-no-methods"};
    setup.package = "Pkg";
    setup.extensions = c.extensions;
    setup.workspace = c.workspace;
    std::filesystem::remove_all(root);
    for (const auto& [file, text] : c.files) write_file(root / file, text);
    std::vector<Diagnostic> found = lint_fixture(root / c.package_folder / "src" / "Pkg.jl", source, setup);
    EXPECT_EQ(describe_findings(source, found), c.findings);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace quelm::linter::testing
