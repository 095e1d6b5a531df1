/*
 * Checks what harvesting a Julia package directory yields: the module tree with its functions and
 * names, the files walked, the module each file was included into, and the issues met. Tests write
 * a small package into a temporary tree, call `harvest_package` with its root and name, and
 * compare the returned summary field by field. The last test makes the same call on real packages
 * and skips when they are absent. Paths in the file lists are relative to the package root, while
 * paths inside issues are joined to it, so the expected values use both forms.
 */
#include "env/package_harvest.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/summary_json.hpp"
#include "semantic/summary_lookups.hpp"
#include "support/corpus_files.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using semantic::AlreadyIncluded;
using semantic::HarvestIssue;
using semantic::MissingEntry;
using semantic::PackageSummary;
using semantic::ParseErrors;
using semantic::ReadFailed;
using semantic::UnresolvedInclude;
using testing::TempTree;

// Keeps the order of the summary, so the comparisons below check the order of the entries as well
// as their names.
std::vector<std::string> names_of(const semantic::ModuleSummary& summary) {
  std::vector<std::string> names;
  for (const semantic::NameEntry& entry : summary.names) names.push_back(entry.name);
  return names;
}

// `mkfifo` creates no parent folders, so they are made first. The ASSERT returns only from this
// helper; a calling test goes on after a failure here.
void make_fifo(const fs::path& path) {
  fs::create_directories(path.parent_path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

TEST(PackageHarvest, FollowsIncludesAndRecordsWhatItMet) {
  TempTree tree;
  // One include of each outcome: a file that is read, the same file again, the entry including
  // itself, a path that must be computed, and a file included from within a sub-module.
  fs::path entry = tree.file("src/Foo.jl",
                             "module Foo\n"
                             "export f\n"
                             "include(\"a.jl\")\n"
                             "include(\"a.jl\")\n"
                             "include(\"Foo.jl\")\n"
                             "include(joinpath(@__DIR__, \"gen.jl\"))\n"
                             "module Inner\ninclude(\"inner/sub.jl\")\nend\n"
                             "end\n");
  tree.file("src/a.jl", "f(x) = 1\n");
  // The parenthesis is never closed, which gives the single parse error expected below.
  tree.file("src/inner/sub.jl", "g() = (\n");
  PackageSummary package = harvest_package(tree.root(), "Foo");

  EXPECT_EQ(package.package, "Foo");
  EXPECT_EQ(package.root.name, "Foo");
  // The location covers the module's name, not the whole block: `module ` takes bytes 0 to 6, so
  // `Foo` spans 7 up to but not including 10.
  EXPECT_EQ(package.root.location, (semantic::SourceLocation{"src/Foo.jl", 7, 10}));
  EXPECT_EQ(package.files, (std::vector<fs::path>{"src/Foo.jl", "src/a.jl", "src/inner/sub.jl"}));
  using Includes = std::map<fs::path, std::vector<std::string>>;
  // The value is the module path below the root into which the file was included. An empty path
  // means the root itself, so only the file included from `Inner` has a component.
  EXPECT_EQ(package.includes, (Includes{{"src/Foo.jl", {}}, {"src/a.jl", {}}, {"src/inner/sub.jl", {"Inner"}}}));
  std::vector<HarvestIssue> issues = {
      AlreadyIncluded{tree / "src/a.jl"},
      AlreadyIncluded{tree / "src/Foo.jl"},
      UnresolvedInclude{"(joinpath(@__DIR__, \"gen.jl\"))", entry},
      ParseErrors{tree / "src/inner/sub.jl", 1},
  };
  // The comparison fixes the order too: the issues follow the includes of the entry from top to
  // bottom, and the text of the computed include keeps its parentheses.
  EXPECT_EQ(package.issues, issues);
  ASSERT_EQ(package.root.functions.size(), 1u);
  EXPECT_EQ(package.root.functions[0].name, "f");
  // `f` belongs to the root module, but its location names the included file that defines it.
  EXPECT_EQ(package.root.functions[0].signatures.at(0).location.path, "src/a.jl");
  // A module's own name is among its names, and `f` appears once although it is both exported and
  // defined.
  EXPECT_EQ(names_of(package.root), (std::vector<std::string>{"f", "Foo"}));
  const std::string inner[] = {"Inner"};
  const semantic::ModuleSummary* inner_module = semantic::find_module_summary(package.root, inner);
  ASSERT_NE(inner_module, nullptr);
  // The unfinished `g` adds no name, so a file with a parse error can still be listed as walked
  // while this definition is absent.
  EXPECT_EQ(names_of(*inner_module), std::vector<std::string>{"Inner"});
}

// Which branch `@static if` keeps is known only when the package loads: the
// includes and definitions of every branch count, as do includes that
// other macros wrap.
// A computed include brings in the files of `src/` that no literal include
// reaches, into the module where it stands when it is a plain call of one
// module, else into the root; its module's names are then not all known.
TEST(PackageHarvest, ComputedIncludesTakeInTheUnreachedFiles) {
  // `host` is the module path that should receive the files brought in, and `dynamic` lists the
  // modules expected to have names that are not all known. An empty path stands for the root, so
  // `{{}}` is a list holding just the root.
  struct Case {
    std::string name;
    std::string entry;
    std::vector<std::string> host;
    std::vector<std::vector<std::string>> dynamic;
  };
  // The path depends on the loop variable, so it is no literal even though the only value it takes
  // is visible in the source.
  const std::string loop = "for f in [\"x.jl\"]\n include(joinpath(\"dyn\", f))\nend\n";
  const std::vector<Case> cases = {
      {"in the root", "module Foo\n" + loop + "include(\"lit.jl\")\nend\n", {}, {{}}},
      {"in a sub-module",
       "module Foo\nmodule Inner\n" + loop + "end\ninclude(\"lit.jl\")\nend\n",
       {"Inner"},
       {{"Inner"}}},
      {"through a module",
       "module Foo\nmodule Inner\nBase.include(@__MODULE__, f)\nend\ninclude(\"lit.jl\")\nend\n",
       {},
       {{}, {"Inner"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    tree.file("src/Foo.jl", c.entry);
    tree.file("src/lit.jl", "lit() = 1\n");
    tree.file("src/dyn/x.jl", "xfun() = 1\n");
    // Nothing but this literal include names `z.jl`, and `y.jl` itself is reached only through the
    // computed include. The file therefore counts as computed as well and lands in the same host
    // module.
    tree.file("src/dyn/deeper/y.jl", "include(\"z.jl\")\n");
    tree.file("src/dyn/deeper/z.jl", "zfun() = 1\n");
    tree.file("src/notes.txt", "not julia\n");
    PackageSummary package = harvest_package(tree.root(), "Foo");
    // `lit.jl` is missing because a literal include reaches it, and `notes.txt` because it is no
    // `.jl` file. `z.jl` is listed once although it is both under `src/` and included by `y.jl`.
    EXPECT_EQ(package.computed_files,
              (std::vector<fs::path>{"src/dyn/deeper/y.jl", "src/dyn/deeper/z.jl", "src/dyn/x.jl"}));
    EXPECT_EQ(package.includes.at("src/dyn/x.jl"), c.host);
    EXPECT_EQ(package.includes.at("src/dyn/deeper/z.jl"), c.host);
    // A literal include keeps its own place: `lit.jl` stays in the root even when the host of the
    // computed files is `Inner`.
    EXPECT_EQ(package.includes.at("src/lit.jl"), std::vector<std::string>{});
    EXPECT_EQ(package.dynamic_modules, c.dynamic);
    const semantic::ModuleSummary* host = semantic::find_module_summary(package.root, c.host);
    ASSERT_NE(host, nullptr);
    std::vector<std::string> functions;
    for (const semantic::FunctionSummary& function : host->functions) functions.push_back(function.name);
    // Finding `zfun` in the host shows that the contents of the files were recorded there, not
    // just their paths.
    EXPECT_NE(std::ranges::find(functions, "zfun"), functions.end());
    // The path is not spelled as in `computed_files`, so the lookup has to treat `src/dyn/./x.jl`
    // and `src/dyn/x.jl` as one file.
    EXPECT_TRUE(semantic::reached_by_computed_include(package, "src/dyn/./x.jl"));
    EXPECT_FALSE(semantic::reached_by_computed_include(package, "src/lit.jl"));
    // An incomplete module makes the modules nested in it incomplete as well. In the first case
    // only the root is dynamic, yet `Inner.Deep` is still reported, and no file defines `Deep`.
    EXPECT_TRUE(semantic::module_namespace_incomplete(package, std::vector<std::string>{"Inner", "Deep"}));
  }
}

// Without a computed include, a stray file of `src/` stays out.
TEST(PackageHarvest, WithoutComputedIncludesNothingIsTakenIn) {
  TempTree tree;
  tree.file("src/Foo.jl", "module Foo\ninclude(\"a.jl\")\nend\n");
  tree.file("src/a.jl", "a() = 1\n");
  tree.file("src/stray.jl", "stray() = 1\n");
  PackageSummary package = harvest_package(tree.root(), "Foo");
  EXPECT_EQ(package.files, (std::vector<fs::path>{"src/Foo.jl", "src/a.jl"}));
  EXPECT_TRUE(package.computed_files.empty());
  // The empty path asks about the root, whose names are all known when each include is literal.
  EXPECT_FALSE(semantic::module_namespace_incomplete(package, std::vector<std::string>{}));
}

// Each extension Julia would load is a module of the package, harvested
// with what its entry includes; a listed name without an entry file, and a
// name that would leave `ext/`, give none.
TEST(PackageHarvest, ExtensionsAreModulesOfThePackage) {
  struct Case {
    const char* what;
    const char* project;
    // For example `AExt a` for a module `AExt` whose first function is `a`; the order of the
    // extensions counts too.
    std::vector<std::string> expected;  // name and first function of each
  };
  const Case cases[] = {
      {"listed, in both places", "name = \"Foo\"\n[extensions]\nAExt = \"X\"\nBExt = \"X\"\n", {"AExt a", "BExt b"}},
      {"a listed name without a file", "name = \"Foo\"\n[extensions]\nAExt = \"X\"\nGoneExt = \"X\"\n", {"AExt a"}},
      {"a name leaving ext/", "name = \"Foo\"\n[extensions]\n\"../src/Foo\" = \"X\"\n", {}},
      {"no table: every entry by its place", "name = \"Foo\"\n", {"AExt a", "BExt b"}},
      {"no project record", nullptr, {"AExt a", "BExt b"}},
  };
  for (const Case& c : cases) {
    TempTree tree;
    // A null `project` leaves `Project.toml` out altogether, which is not the same case as a
    // record without an `[extensions]` table.
    if (c.project) tree.file("Project.toml", c.project);
    tree.file("src/Foo.jl", "module Foo\nf(x) = 1\nend\n");
    // `a` stands before `Foo.f`, so it is the first function of the module; the method added to
    // `Foo` is looked at separately at the end.
    tree.file("ext/AExt.jl", "module AExt\nusing Foo\na(x) = 1\nFoo.f(x, y) = 2\nend\n");
    // The second place an entry may have is a folder named after the extension. Its function `b`
    // comes from `impl.jl`, so finding it shows that includes are followed here as well.
    tree.file("ext/BExt/BExt.jl", "module BExt\ninclude(\"impl.jl\")\nend\n");
    tree.file("ext/BExt/impl.jl", "b(x) = 1\n");
    tree.file("ext/BExt/other.jl", "c(x) = 1\n");
    PackageSummary package = harvest_package(tree.root(), "Foo");
    std::vector<std::string> got;
    for (const semantic::ModuleSummary& extension : package.extensions)
      got.push_back(extension.name + " " + (extension.functions.empty() ? "" : extension.functions.front().name));
    EXPECT_EQ(got, c.expected) << c.what;
    // The extensions' files are no files of the package.
    EXPECT_EQ(package.files, (std::vector<fs::path>{"src/Foo.jl"})) << c.what;
    // Neither a listed name without a file nor one that leaves `ext/` is reported. `../src/Foo`
    // would lead to an existing file, so its absence is due to the name and not to a failed
    // lookup.
    EXPECT_TRUE(package.issues.empty()) << c.what;
  }
  // A second package whose extension holds nothing but a method for a function of `Foo`, so that
  // it must be the entry at index 0.
  TempTree tree;
  tree.file("Project.toml", "name = \"Foo\"\n[extensions]\nAExt = \"X\"\n");
  tree.file("src/Foo.jl", "module Foo\nend\n");
  tree.file("ext/AExt.jl", "module AExt\nFoo.f(x, y) = 2\nend\n");
  PackageSummary package = harvest_package(tree.root(), "Foo");
  ASSERT_EQ(package.extensions.size(), 1u);
  const semantic::FunctionSummary& added = package.extensions[0].functions.at(0);
  // The method stays with the extension that defines it; the qualifier tells which module's
  // function it extends.
  EXPECT_EQ(added.qualifier, (std::vector<std::string>{"Foo"}));
  EXPECT_EQ(added.signatures.at(0).location.path, "ext/AExt.jl");
}

TEST(PackageHarvest, FollowsIncludesInsideMacroCalls) {
  TempTree tree;
  // The includes stand in each branch of one `@static if`, in a further `@static if` nested in the
  // last branch, and after a `@require` condition. `d` is defined in a branch directly, without a
  // file.
  tree.file("src/Foo.jl",
            "module Foo\n"
            "@static if VERSION > v\"1.0\"\n    include(\"b.jl\")\n"
            "elseif Sys.iswindows()\n    include(\"c.jl\")\n"
            "else\n    d() = 1\n    @static if true; include(\"e.jl\"); end\nend\n"
            "@require Other=\"0000\" include(\"glue.jl\")\n"
            "end\n");
  for (const char* name : {"b", "c", "e", "glue"})
    tree.file(std::string("src/") + name + ".jl", std::string(name) + "() = 1\n");
  PackageSummary package = harvest_package(tree.root(), "Foo");
  EXPECT_EQ(package.files, (std::vector<fs::path>{"src/Foo.jl", "src/b.jl", "src/c.jl", "src/e.jl", "src/glue.jl"}));
  EXPECT_EQ(package.issues, std::vector<HarvestIssue>{});
  std::vector<std::string> functions;
  for (const semantic::FunctionSummary& function : package.root.functions) functions.push_back(function.name);
  // The functions of all branches are in the root together, including those of branches that could
  // not be taken at the same time.
  EXPECT_EQ(functions, (std::vector<std::string>{"b", "c", "d", "e", "glue"}));
}

// Only a top-level module named as the package is its root; anything else
// at the top of the entry is recorded in the root directly.
TEST(PackageHarvest, RootAdoption) {
  // `start` and `end` bound the module's name in the entry: 7 to 10 after `module `, 11 to 14
  // after the longer `baremodule `. Without a matching module both are 0, while the path still
  // names the entry file.
  struct Case {
    const char* entry;
    uint32_t start;
    uint32_t end;
    std::vector<std::string> submodules;
  } cases[] = {
      {"module Foo\nend\n", 7, 10, {}},
      {"baremodule Foo\nend\n", 11, 14, {}},
      {"h() = 1\n", 0, 0, {}},
      {"module Bar\nend\n", 0, 0, {"Bar"}},
  };
  for (const Case& c : cases) {
    TempTree tree;
    tree.file("src/Foo.jl", c.entry);
    PackageSummary package = harvest_package(tree.root(), "Foo");
    EXPECT_EQ(package.root.location, (semantic::SourceLocation{"src/Foo.jl", c.start, c.end})) << c.entry;
    std::vector<std::string> submodules;
    for (const semantic::ModuleSummary& sub : package.root.submodules) submodules.push_back(sub.name);
    // A module with another name becomes a sub-module of a root that is named after the package.
    EXPECT_EQ(submodules, c.submodules) << c.entry;
    EXPECT_TRUE(package.issues.empty()) << c.entry;
  }
}

// A FIFO would block a reader that opens it; it is refused, never opened for waiting.
TEST(PackageHarvest, EntriesThatAreNoReadableFile) {
  TempTree tree;
  // `x = "` fills bytes 0 to 4, so the invalid byte is at offset 5, as the expected message says.
  tree.file("Bad/src/Bad.jl", "x = \"\xFF\"\n");
  make_fifo(tree / "Fifo/src/Fifo.jl");
  tree.folder("Folder/src/Folder.jl");
  // Each package lives in a folder of its own name below the tree, so one tree serves all the
  // cases.
  struct Case {
    const char* name;
    HarvestIssue issue;
  } cases[] = {
      {"Missing", MissingEntry{tree / "Missing/src/Missing.jl"}},
      {"Bad", ReadFailed{tree / "Bad/src/Bad.jl", "invalid UTF-8 at byte 5"}},
      {"Fifo", ReadFailed{tree / "Fifo/src/Fifo.jl", "not a regular file"}},
      {"Folder", ReadFailed{tree / "Folder/src/Folder.jl", "not a regular file"}},
  };
  for (const Case& c : cases) {
    PackageSummary package = harvest_package(tree / c.name, c.name);
    EXPECT_EQ(package.issues, (std::vector<HarvestIssue>{c.issue})) << c.name;
    EXPECT_TRUE(package.files.empty()) << c.name;
    // The root carries the package's name even when nothing was read, so the summary stays usable
    // after a failure.
    EXPECT_EQ(names_of(package.root), std::vector<std::string>{c.name}) << c.name;
  }
}

TEST(PackageHarvest, IncludedFifoIsNotFollowed) {
  TempTree tree;
  fs::path entry = tree.file("src/Foo.jl", "module Foo\ninclude(\"pipe.jl\")\ng() = 1\nend\n");
  make_fifo(tree / "src/pipe.jl");
  PackageSummary package = harvest_package(tree.root(), "Foo");
  // An include of a FIFO is reported like one that leads to no file, with its literal path as the
  // text. Reading goes on after it, which `g` shows.
  EXPECT_EQ(package.issues, (std::vector<HarvestIssue>{UnresolvedInclude{"pipe.jl", entry}}));
  ASSERT_EQ(package.root.functions.size(), 1u);
  EXPECT_EQ(package.root.functions[0].name, "g");
}

TEST(PackageHarvest, JsonNamesEveryIssueKind) {
  TempTree tree;
  // The repeated include yields `AlreadyIncluded`, and the lone parenthesis in `a.jl` yields
  // `ParseErrors` with a count of 1.
  tree.file("src/Foo.jl", "include(\"a.jl\")\ninclude(\"a.jl\")\n");
  tree.file("src/a.jl", "(\n");
  // With -1 the JSON has no spaces or line breaks, which the searched fragments depend on.
  std::string json = semantic::package_summary_json(harvest_package(tree.root(), "Foo"), -1);
  EXPECT_NE(json.find("{\"package\":\"Foo\",\"root\":{\"name\":\"Foo\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"files\":[\"src/Foo.jl\",\"src/a.jl\"],\"includes\":{\"src/Foo.jl\":[],\"src/a.jl\":[]}"),
            std::string::npos)
      << json;
  EXPECT_NE(
      json.find("{\"kind\":\"ParseErrors\",\"path\":\"" + (tree / "src/a.jl").generic_string() + "\",\"count\":1}"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"kind\":\"AlreadyIncluded\",\"path\":"), std::string::npos) << json;
}

// The corpus packages: the root is the entry's `module NAME`, every walked
// file exists, nothing fails to parse, and what is left unresolved is a
// computed include.
TEST(PackageHarvest, CorpusPackages) {
  for (const char* name : {"Pkg", "Flux"}) {
    fs::path dir = fs::path(corpus_location()) / (std::string(name) + ".jl");
    // The skip ends the whole test, so the packages after a missing one are not checked either.
    if (!fs::exists(dir / "src")) GTEST_SKIP() << dir;
    PackageSummary package = harvest_package(dir, name);
    EXPECT_EQ(package.root.location.path, "src/" + std::string(name) + ".jl") << name;
    // A root that was not taken from a module in the entry has an end of 0, so a larger value
    // shows that the entry's own module was found.
    EXPECT_GT(package.root.location.end, 0u) << name;
    EXPECT_GT(package.files.size(), 1u) << name;
    for (const fs::path& file : package.files) EXPECT_TRUE(fs::is_regular_file(dir / file)) << file;
    for (const HarvestIssue& issue : package.issues) {
      const auto* unresolved = std::get_if<UnresolvedInclude>(&issue);
      ASSERT_NE(unresolved, nullptr) << name << ": issue of kind " << issue.index();
      // A computed include is recorded with its argument list, which begins with a parenthesis,
      // whereas a literal one is recorded as the bare path. A literal path that leads nowhere
      // would thus fail here.
      EXPECT_EQ(unresolved->text.front(), '(') << name << ": " << unresolved->text;
    }
  }
}

}  // namespace
}  // namespace quelm::env
