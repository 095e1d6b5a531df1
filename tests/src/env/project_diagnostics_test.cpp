// Project diagnostics: exact codes, messages, ranges and order, against
// environments made in the test.

#include "env/project_diagnostics.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/corpus_files.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Two different UUIDs in valid form. A disagreement is made by giving one of them to the project
// and the other to the manifest.
constexpr const char* FOO = "7876af07-990d-54b4-ab0e-23690620f79a";
constexpr const char* OTHER = "11111111-2222-3333-4444-555555555555";

ManifestPackage package(std::string name, const char* uuid, PackageSource source = PackageSource::TreeHash) {
  ManifestPackage out;
  out.name = std::move(name);
  // The result is dereferenced unchecked, so `uuid` must be a spelling that `parse_uuid` accepts.
  out.uuid = *parse_uuid(uuid);
  out.source = source;
  return out;
}

// One line per diagnostic: CODE `COVERED TEXT` MESSAGE.
std::string rendered(const std::vector<ProjectDiagnostic>& diagnostics, std::string_view text) {
  std::string out;
  for (const ProjectDiagnostic& d : diagnostics) {
    // The range is half-open. With `start` above `end` the length passed to `substr` below would
    // wrap around and cover the rest of the text.
    EXPECT_LE(d.start, d.end);
    // A syntax fault is the one error; the findings about the contents of a project are warnings.
    EXPECT_EQ(d.severity, d.code == "toml-syntax" ? Severity::Error : Severity::Warning);
    out += fmt::format("{} `{}` {}\n", d.code, text.substr(d.start, d.end - d.start), d.message);
  }
  return out;
}

// `project` is the text of `Project.toml` and `packages` stands for the manifest's contents,
// already parsed. `expected` is compared with the output of `rendered`, so it fixes the order of
// the findings as well.
struct Case {
  const char* name;
  std::string project;
  std::vector<ManifestPackage> packages;
  std::string expected;
};

TEST(ProjectDiagnostics, ConsistencyChecks) {
  TempTree tree;
  // The only entry file in the tree, so a package named `P` has one and a package named `Q` does
  // not.
  tree.file("src/P.jl");
  // An installation without standard libraries: every name outside the
  // manifest is registered.
  tree.folder("stdlib/v1.10");
  // Name and UUID together make the project a package. The first case has no UUID, and it gets no
  // finding for its entry file, for `julia` or for a missing bound.
  const std::string package_head = fmt::format("name = \"P\"\nuuid = \"{}\"\n", OTHER);
  // Without a `[compat]` table only the bound on `julia` is asked for, at the project's name; with
  // a table the finding moves to its first key. In the UUID case `Foo` has the same 32 digits with
  // other dashes and capitals and so matches, while `Short` has 31 digits and `Stray` begins with
  // an `x`, so neither is compared. Findings come in the order of their place in the text, and at
  // one key `missing-compat` precedes `missing-from-manifest`.
  const Case cases[] = {
      {"application",
       fmt::format("name = \"App\"\n[deps]\nFoo = \"{}\"\n[compat]\nBar = \"1\"\n", FOO),
       {package("Baz", FOO)},
       "missing-from-manifest `Foo` dependency `Foo` is not in the manifest; run `Pkg.instantiate()`\n"
       "unknown-compat `Bar` compat entry `Bar` names nothing in `[deps]`, `[extras]`, or `[weakdeps]`\n"},
      {"no compat table",
       package_head + fmt::format("[deps]\nFoo = \"{}\"\n", FOO),
       {package("Foo", FOO)},
       "missing-julia-compat `\"P\"` no `[compat]` bound on `julia`\n"},
      {"missing entry file",
       fmt::format("name = \"Q\"\nuuid = \"{}\"\n[compat]\njulia = \"1\"\n", OTHER),
       {},
       "missing-entry-file `\"Q\"` package `Q` has no entry file `src/Q.jl`\n"},
      {"standard library in the manifest",
       package_head +
           fmt::format("[deps]\nFoo = \"{}\"\nLinearAlgebra = \"{}\"\n[compat]\njulia = \"1.10\"\n", FOO, OTHER),
       {package("Foo", FOO), package("LinearAlgebra", OTHER, PackageSource::StandardLibrary)},
       "missing-compat `Foo` dependency `Foo` has no `[compat]` bound\n"},
      {"sources need no bound; julia first key",
       package_head + fmt::format("[deps]\nFoo = \"{}\"\n[compat]\nA = \"1\"\n[sources]\nFoo = {{path = \"x\"}}\n"
                                  "[weakdeps]\nW = \"{}\"\n[extras]\nE = \"{}\"\n",
                                  FOO, FOO, FOO),
       {package("Foo", FOO)},
       "missing-julia-compat `A` no `[compat]` bound on `julia`\n"
       "unknown-compat `A` compat entry `A` names nothing in `[deps]`, `[extras]`, or `[weakdeps]`\n"},
      {"weak deps and extras are known",
       package_head +
           fmt::format("[weakdeps]\nW = \"{}\"\n[extras]\nE = \"{}\"\n[compat]\njulia = \"1\"\nW = \"1\"\nE = \"1\"\n",
                       FOO, FOO),
       {},
       ""},
      {"uuid spelling and mismatch",
       package_head + "[deps]\nFoo = \"7876AF07990D-54B4-AB0E-23690620F79-A\"\nBar = \"" + std::string(OTHER) +
           "\"\nShort = \"7876af07-990d-54b4-ab0e-23690620f79\"\nStray = \"x876af07-990d-54b4-ab0e-23690620f79a\"\n"
           "[compat]\njulia = \"1\"\nFoo = \"1\"\nBar = \"1\"\nShort = \"1\"\nStray = \"1\"\n",
       {package("Bar", FOO), package("Foo", FOO), package("Short", OTHER), package("Stray", OTHER)},
       fmt::format("uuid-mismatch `\"{0}\"` UUID for `Bar` disagrees with the manifest: project has `{0}`, manifest "
                   "has `{1}`\n",
                   OTHER, FOO)},
      {"a later entry of the name matches",
       package_head + fmt::format("[deps]\nFoo = \"{}\"\n[compat]\njulia = \"1\"\nFoo = \"1\"\n", FOO),
       {package("Foo", OTHER), package("Foo", FOO)},
       ""},
      {"same key, compat first",
       package_head + fmt::format("[deps]\nFoo = \"{}\"\n[compat]\njulia = \"1\"\n", FOO),
       {package("Bar", FOO)},
       "missing-compat `Foo` dependency `Foo` has no `[compat]` bound\n"
       "missing-from-manifest `Foo` dependency `Foo` is not in the manifest; run `Pkg.instantiate()`\n"},
      {"syntax error", "name = \n", {package("Foo", FOO)}, ""},
  };
  for (const Case& c : cases) {
    Environment environment;
    environment.project_file = tree / "Project.toml";
    environment.project_dir = tree.root();
    environment.project_source = ProjectSource::Upward;
    // This file is never written: the path only states that there is a manifest, and the checks
    // work on the packages assigned below.
    environment.manifest_file = tree / "Manifest.toml";
    environment.packages = c.packages;
    environment.installation = JuliaInstallation{};
    environment.installation->stdlib_dir = tree / "stdlib/v1.10";
    // The name is taken from the project text, so the entry file check looks for `src/P.jl` or
    // `src/Q.jl` as the case demands. In the syntax error case there is no record, the name stays
    // unset, and `check_project` is expected to find nothing.
    Expected<ProjectToml, EnvironmentError> record = parse_project_toml(environment.project_file, c.project);
    if (record && record->name) environment.project_name = record->name->text;
    std::vector<ProjectDiagnostic> found = check_project(environment, c.project);
    EXPECT_EQ(rendered(found, c.project), c.expected) << c.name;
    for (const ProjectDiagnostic& d : found) EXPECT_EQ(d.path, environment.project_file);
  }
}

TEST(ProjectDiagnostics, ManifestChecksNeedAManifest) {
  TempTree tree;
  tree.file("src/P.jl");
  // `Foo` is missing from the packages in both halves of the test, yet `missing-from-manifest`
  // must appear in neither, because each half lacks one of the two things the check needs.
  std::string project = fmt::format("name = \"P\"\nuuid = \"{}\"\n[deps]\nFoo = \"{}\"\n", OTHER, FOO);
  Environment environment;
  environment.project_file = tree / "Project.toml";
  environment.project_dir = tree.root();
  environment.project_name = "P";
  environment.packages = {package("Bar", FOO)};
  // Packages but no manifest file, then a manifest with no packages.
  EXPECT_EQ(rendered(check_project(environment, project), project),
            "missing-julia-compat `\"P\"` no `[compat]` bound on `julia`\n");
  environment.manifest_file = tree / "Manifest.toml";
  environment.packages.clear();
  EXPECT_EQ(rendered(check_project(environment, project), project),
            "missing-julia-compat `\"P\"` no `[compat]` bound on `julia`\n");
  // A default environment has no entry file to miss.
  environment.project_source = ProjectSource::DefaultEnvironment;
  environment.project_name = "Q";
  // There is no `src/Q.jl`, so another kind of project source would add a `missing-entry-file`
  // here. The single finding is the bound on `julia`, which is asked for as before.
  EXPECT_EQ(check_project(environment, project).size(), 1u);
}

TEST(ProjectDiagnostics, StandardLibrariesOfTheInstallation) {
  TempTree tree;
  tree.file("src/P.jl");
  tree.folder("stdlib/v1.10/Dates");
  tree.folder("elsewhere/Linked");
  // The target is relative to the folder of the link, so two steps up lead from `stdlib/v1.10` to
  // the root of the tree.
  tree.link("../../elsewhere/Linked", "stdlib/v1.10/Linked");
  tree.file("stdlib/v1.10/File");
  // The four dependencies stand for a real folder, a plain file, a link to a folder and a name
  // that is not there. No manifest is set, so only the installation can tell which of them are
  // standard libraries.
  std::string project = fmt::format(
      "name = \"P\"\nuuid = \"{}\"\n[deps]\nDates = \"{}\"\nFile = \"{}\"\nLinked = \"{}\"\nOther = \"{}\"\n"
      "[compat]\njulia = \"1\"\n",
      OTHER, FOO, FOO, FOO, FOO);
  Environment environment;
  environment.project_file = tree / "Project.toml";
  environment.project_dir = tree.root();
  environment.project_name = "P";
  // Without an installation nothing is known of names the manifest lacks.
  EXPECT_EQ(rendered(check_project(environment, project), project), "");
  environment.installation = JuliaInstallation{};
  environment.installation->stdlib_dir = tree / "stdlib/v1.10";
  // Only the real folder `Dates` counts as a standard library and needs no bound. The plain file
  // and the link are treated like the name that is not there.
  EXPECT_EQ(rendered(check_project(environment, project), project),
            "missing-compat `File` dependency `File` has no `[compat]` bound\n"
            "missing-compat `Linked` dependency `Linked` has no `[compat]` bound\n"
            "missing-compat `Other` dependency `Other` has no `[compat]` bound\n");
  environment.installation->stdlib_dir = tree / "missing";
  // A library folder that does not exist is treated like no installation at all, so its lack does
  // not turn each dependency into a registered one.
  EXPECT_EQ(rendered(check_project(environment, project), project), "");
}

TEST(ProjectDiagnostics, FileSyntax) {
  // `expected` is only the beginning of the rendered line, which leaves the parser's wording open.
  // An empty string means that no finding may be made.
  struct SyntaxCase {
    const char* name;
    std::string text;
    std::string expected;
  };
  // A manifest is held to TOML syntax alone, so a number as `uuid` passes. In a project file a
  // value of the wrong type counts as a syntax finding too, and the range covers that value.
  const SyntaxCase cases[] = {
      {"Manifest.toml", "[[deps.Foo]\nuuid = 1\n", "toml-syntax"},
      {"Manifest.toml", "[[deps.Foo]]\nuuid = 1\n", ""},
      {"Project.toml", "deps = \"x\"\n", "toml-syntax `\"x\"`"},
      {"JuliaProject.toml", "[deps]\nFoo = 1\n", "toml-syntax `1`"},
      // Only the exact names are project files.
      {"project.toml", "deps = \"x\"\n", ""},
      {"Project.toml", "name = \"P\"\n", ""},
  };
  for (const SyntaxCase& c : cases) {
    // No such folder is needed: the text is passed in, and the path serves for the file name and
    // for the finding.
    std::vector<ProjectDiagnostic> found = check_project_file_syntax(fs::path("/p") / c.name, c.text);
    std::string line = found.empty() ? "" : rendered(found, c.text);
    EXPECT_EQ(line.substr(0, c.expected.size()), c.expected) << c.name << ": " << line;
    // The prefix comparison above always holds for an empty `expected`, so this count is what
    // proves that nothing was found.
    EXPECT_EQ(found.size(), c.expected.empty() ? 0u : 1u) << c.name;
    if (!found.empty()) {
      EXPECT_EQ(found[0].path, fs::path("/p") / c.name);
    }
  }
  // An error without a span covers the first line.
  EnvironmentError unreadable{EnvironmentError::Kind::Unreadable, "/p/Project.toml", "not a regular file", {}};
  ProjectDiagnostic first_line = toml_syntax_diagnostic("/p/Project.toml", "name = 1\nx\n", unreadable);
  EXPECT_EQ(first_line.code, "toml-syntax");
  EXPECT_EQ(first_line.message, "not a regular file");
  EXPECT_EQ(first_line.start, 0u);
  // `name = 1` is 8 bytes long, and the line break after it is not covered. A text without a line
  // break is covered to its end, as the next check shows with `one line`.
  EXPECT_EQ(first_line.end, 8u);
  EXPECT_EQ(toml_syntax_diagnostic("/p", "one line", unreadable).end, 8u);
  EXPECT_EQ(first_line.severity, Severity::Error);
}

TEST(ProjectDiagnostics, RangesAreClamped) {
  std::vector<ProjectDiagnostic> out;
  Environment environment;
  environment.project_file = "/p/Project.toml";
  // 1 << 33 is 8589934592, more than 32 bits hold, so the start becomes 4294967295. The end of 5
  // would then lie before it and is raised to the same value, which leaves an empty range.
  push_project_diagnostic(out, environment, "unknown-compat", uint64_t{1} << 33, 5, "m");
  // The start is kept and the end moves up to it, so 9 and 4 become 9 and 9.
  push_project_diagnostic(out, environment, "unknown-compat", 9, 4, "m");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].start, 4294967295u);
  EXPECT_EQ(out[0].end, 4294967295u);
  EXPECT_EQ(out[1].start, 9u);
  EXPECT_EQ(out[1].end, 9u);
  EXPECT_EQ(out[1].path, "/p/Project.toml");
}

// The standard libraries among the corpus projects' dependencies.
bool is_standard_library(std::string_view name) {
  // The list has to follow the corpus projects. A standard library that is not in it gets a tree
  // hash in the manifest made below and then counts as registered, which can add a
  // `missing-compat` finding.
  constexpr std::string_view NAMES[] = {"Artifacts", "Dates",         "Downloads",    "FileWatching", "LibGit2",
                                        "Libdl",     "Logging",       "Markdown",     "Printf",       "Random",
                                        "SHA",       "TOML",          "Tar",          "UUIDs",        "p7zip_jll",
                                        "Zstd_jll",  "LinearAlgebra", "SparseArrays", "Statistics"};
  return std::ranges::find(NAMES, name) != std::end(NAMES);
}

// How the manifest made beside a corpus project departs from its [deps].
struct ManifestChanges {
  // Dependencies that get no manifest entry at all, which leads to `missing-from-manifest`.
  std::vector<std::string> left_out;
  // Dependencies written with `OTHER` in place of the project's UUID, which leads to
  // `uuid-mismatch`.
  std::vector<std::string> other_uuid;
  // Standard libraries that get a tree hash nevertheless, so that they need a bound like other
  // packages.
  std::vector<std::string> registered;
};

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::ranges::find(names, name) != names.end();
}

// A manifest of the project's dependencies: standard libraries without a
// tree hash, the others with one.
std::string manifest_for(const ProjectToml& project, const ManifestChanges& changes) {
  std::string manifest = "julia_version = \"1.12.0\"\nmanifest_format = \"2.0\"\n\n";
  for (const ProjectEntry& dep : project.deps) {
    const std::string& name = dep.key.text;
    if (listed(changes.left_out, name)) continue;
    std::string uuid = listed(changes.other_uuid, name) ? OTHER : dep.value.text;
    manifest += fmt::format("[[deps.{}]]\nuuid = \"{}\"\n", name, uuid);
    // The tree hash is what separates a registered package from a standard library when the
    // manifest is read back. One fixed hash serves all entries, as the checks compare names, UUIDs
    // and the kind of source.
    if (!is_standard_library(name) || listed(changes.registered, name))
      manifest += "git-tree-sha1 = \"46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc\"\nversion = \"1.0.0\"\n";
    manifest += "\n";
  }
  return manifest;
}

// Each corpus project checked beside a manifest made here; the expected
// findings were judged by hand against the project files.
TEST(ProjectDiagnostics, CorpusProjects) {
  struct CorpusCase {
    const char* package;
    ManifestChanges changes;
    std::string expected;
  };
  // The three lists of the changes are given in the order left out, other UUID, registered. The
  // third case uses one of each, and its findings follow the position of the keys in the project
  // file: `Adapt`, `Random`, `Zygote`.
  const CorpusCase cases[] = {
      // Every dependency bounded, every name in the manifest: nothing to say.
      {"Pkg", {}, ""},
      // LinearAlgebra, Random and SparseArrays have no bound, as standard
      // libraries need none.
      {"Flux", {}, ""},
      {"Flux",
       {{"Zygote"}, {"Adapt"}, {"Random"}},
       fmt::format("uuid-mismatch `\"79e6a3ab-5dfb-504d-930d-738a2a938a0e\"` UUID for `Adapt` disagrees with the "
                   "manifest: project has `79e6a3ab-5dfb-504d-930d-738a2a938a0e`, manifest has `{}`\n"
                   "missing-compat `Random` dependency `Random` has no `[compat]` bound\n"
                   "missing-from-manifest `Zygote` dependency `Zygote` is not in the manifest; run "
                   "`Pkg.instantiate()`\n",
                   OTHER)},
      {"Pkg",
       {{"Dates"}, {}, {}},
       "missing-from-manifest `Dates` dependency `Dates` is not in the manifest; run `Pkg.instantiate()`\n"},
  };
  for (const CorpusCase& c : cases) {
    fs::path project_file = fs::path(corpus_location()) / (std::string(c.package) + ".jl") / "Project.toml";
    // As in the package harvest tests, one missing project skips the remaining cases too.
    if (!fs::exists(project_file)) GTEST_SKIP() << project_file;
    Expected<std::string, EnvironmentError> text = read_environment_text(project_file);
    ASSERT_TRUE(text);
    Expected<ProjectToml, EnvironmentError> project = parse_project_toml(project_file, *text);
    ASSERT_TRUE(project);
    // The project is copied so that a manifest can be put beside it without writing into the
    // corpus.
    TempTree tree;
    tree.file("Project.toml", *text);
    tree.file("Manifest.toml", manifest_for(*project, c.changes));
    // An empty entry file is enough to keep `missing-entry-file` out of the findings.
    tree.file(fmt::format("src/{}.jl", c.package));
    JuliaEnv env;
    env.start_dir = tree.root();
    // Here the environment is resolved from files on disk, unlike the hand-made ones above, so the
    // reading of the manifest is covered as well.
    auto environment = resolve_environment(env);
    // Two things must hold before the double dereference below: the call did not fail, and it did
    // find an environment.
    ASSERT_TRUE(environment && *environment) << c.package;
    EXPECT_EQ(rendered(check_project(**environment, *text), *text), c.expected) << c.package;
  }
}

}  // namespace
}  // namespace quelm::env
