// Resolving the environment around a start location in temporary trees: the
// three stages that find the project, the manifest formats, standard
// libraries, errors, and the project's own entry file.

#include "env/environment.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/package_entry.hpp"
#include "env/package_slug.hpp"
#include "support/corpus_files.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Shared by the projects and by several manifest entries, so tests can have two packages with one
// UUID, as Zed and Foo do below.
constexpr const char* FOO_UUID = "7876af07-990d-54b4-ab0e-23690620f79a";

std::string project_text(std::string_view name) {
  return fmt::format("name = \"{}\"\nuuid = \"{}\"\n", name, FOO_UUID);
}

// Unwraps the two layers of the result: an error, or a success that may still hold no environment.
// Both bad outcomes are reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value, and the caller then goes on with an empty Environment.
Environment resolved(const JuliaEnv& env) {
  auto result = resolve_environment(env);
  EXPECT_TRUE(result && *result) << (result ? "no environment" : result.error().message);
  return result && *result ? std::move(**result) : Environment{};
}

// Indexed by the integer value of ProjectSource in found_project, so the order here must stay that
// of the enumerators.
constexpr const char* SOURCES[] = {"Explicit", "Upward", "DefaultEnvironment"};

// "SOURCE RELATIVE-PROJECT-FILE", or "none".
std::string found_project(const TempTree& tree, const JuliaEnv& env) {
  // All outcomes become one string, so a table row can state its expectation as plain text and a
  // failed row prints the resolver's own message.
  auto result = resolve_environment(env);
  if (!result) return "error " + result.error().message;
  if (!*result) return "none";
  // The path is made relative to the tree because the temporary root differs from run to run.
  return fmt::format("{} {}", SOURCES[static_cast<int>((*result)->project_source)],
                     fs::relative((*result)->project_file, tree.root()).native());
}

// One tree serves every row. The search tries the explicit setting first, then the folders upward
// from the start, then the default environments under HOME, and the first word of each expectation
// tells which stage answered.
TEST(Environment, ProjectStages) {
  TempTree tree;
  tree.file("work/pkg/Project.toml", project_text("Pkg"));
  tree.folder("work/pkg/src/deep");
  // Both accepted names stand in one folder, so the rows that end here show that JuliaProject.toml
  // is preferred.
  tree.file("work/both/Project.toml");
  tree.file("work/both/JuliaProject.toml");
  // Only the second depot has an environment called dev, so "@dev" must look past d1.
  tree.file("d2/environments/dev/Project.toml");
  // Found by "@": the name after the sign is empty, which leaves the environments folder itself as
  // the place to look.
  tree.file("d1/environments/Project.toml");
  tree.file("work/settings.toml", "name = \"S\"\n");
  tree.folder("work/bare");
  tree.file("home/.julia/environments/v1.9/Project.toml");
  // Versions compare as numbers: 1.10 is above 1.9, although v1.9 sorts last as text. The v1.2.3
  // folder below is lower than both, and vx is no version at all.
  tree.file("home/.julia/environments/v1.10/Project.toml");
  tree.file("home/.julia/environments/v1.2.3/Project.toml");
  tree.folder("home/.julia/environments/vx");
  std::string deep = (tree / "work/pkg/src/deep").native();
  // Depots are joined with a colon and searched in this order, d1 before d2.
  std::string depots = (tree / "d1").native() + ":" + (tree / "d2").native();
  struct Case {
    std::optional<std::string> project;
    std::string start;
    std::string found;
  };
  // An unset and a blank setting both leave the choice to the upward search. "@." searches upward
  // too but counts as Explicit, and the spaces around it are dropped. A setting that leads to no
  // project, such as "@nothing" or the folder work/bare, is no error: the next stage takes over. A
  // setting may also name a file directly, whatever its name, as settings.toml shows.
  const Case cases[] = {
      {{}, deep, "Upward work/pkg/Project.toml"},
      {"  ", deep, "Upward work/pkg/Project.toml"},
      {" @. ", deep, "Explicit work/pkg/Project.toml"},
      {"@dev", deep, "Explicit d2/environments/dev/Project.toml"},
      {"@", deep, "Explicit d1/environments/Project.toml"},
      {"@nothing", deep, "Upward work/pkg/Project.toml"},
      {(tree / "work/settings.toml").native(), deep, "Explicit work/settings.toml"},
      {(tree / "work/both").native(), deep, "Explicit work/both/JuliaProject.toml"},
      {(tree / "work/bare").native(), deep, "Upward work/pkg/Project.toml"},
      {(tree / "work/bare").native(), (tree / "work/bare").native(),
       "DefaultEnvironment home/.julia/environments/v1.10/Project.toml"},
      {{}, (tree / "work/both/").native(), "Upward work/both/JuliaProject.toml"},
  };
  for (const Case& c : cases) {
    JuliaEnv env;
    env.start_dir = c.start;
    env.julia_project = c.project;
    env.julia_depot_path = depots;
    // The depot path names just d1 and d2, yet the DefaultEnvironment row expects a project under
    // home/.julia, so that stage goes by HOME and not by the depot list.
    env.home = tree / "home";
    EXPECT_EQ(found_project(tree, env), c.found) << c.project.value_or("-") << " " << c.start;
  }
  // The highest default environment only; no HOME, no environment.
  fs::remove(tree / "home/.julia/environments/v1.10/Project.toml");
  JuliaEnv env;
  env.start_dir = tree / "work/bare";
  env.home = tree / "home";
  EXPECT_EQ(found_project(tree, env), "none");
  env.home.reset();
  EXPECT_EQ(found_project(tree, env), "none");
}

// One current-format manifest entry.
std::string manifest_entry(std::string_view name, std::string_view uuid, std::string_view extra) {
  // The double brackets append to an array of tables, so using one name twice gives two entries.
  // Text in extra must be whole TOML lines, each with its own line break, or the next entry would
  // run into it.
  return fmt::format("[[deps.{}]]\nuuid = \"{}\"\n{}", name, uuid, extra);
}

TEST(Environment, ProjectRecordManifestAndStandardLibraries) {
  TempTree tree;
  // Bad has a value that is no UUID. It must still be listed among the declared names, but not in
  // the map of usable dependencies.
  tree.file("p/Project.toml", fmt::format("name = \"P\"\nuuid = \"{}\"\n[deps]\nFoo = \"{}\"\nBad = \"nope\"\n"
                                          "LinearAlgebra = \"37e2e46d-f89d-539d-b4ee-838fcccc9c8e\"\n",
                                          FOO_UUID, FOO_UUID));
  // The entries are written out of order on purpose, and Foo comes twice. The result must be
  // sorted by name, with the two Foo entries kept apart and in their written order.
  tree.file("p/Manifest.toml", "julia_version = \"1.10.0\"\nmanifest_format = \"2.0\"\n\n" +
                                   manifest_entry("Zed", FOO_UUID, "path = \"../zed\"\n") +
                                   manifest_entry("LinearAlgebra", "37e2e46d-f89d-539d-b4ee-838fcccc9c8e", "") +
                                   manifest_entry("Random", "9a3f8284-a2c9-5f02-9a11-5230a3dcf9ee", "") +
                                   manifest_entry("Foo", FOO_UUID, "version = \"1.0.0\"\n") +
                                   manifest_entry("Foo", "11111111-2222-3333-4444-555555555555", ""));
  // Base.jl is what makes this folder count as an installation.
  tree.file("jl/share/julia/base/Base.jl");
  // Only LinearAlgebra gets a folder. Random is in the manifest as well but has none here, so it
  // must come out without a directory.
  tree.folder("jl/share/julia/stdlib/v1.10/LinearAlgebra");
  JuliaEnv env;
  env.start_dir = tree / "p";
  // The bin folder is never created; its path is only used to reach share/julia beside it.
  env.julia_bindir = (tree / "jl/bin").native();
  Environment found = resolved(env);
  EXPECT_EQ(found.project_dir, tree / "p");
  EXPECT_EQ(found.project_name, "P");
  EXPECT_EQ(found.project_uuid, parse_uuid(FOO_UUID));
  // Declared names include Bad, three in all, while deps below holds the two whose UUID could be
  // parsed.
  EXPECT_EQ(found.declared_deps, (std::set<std::string, std::less<>>{"Bad", "Foo", "LinearAlgebra"}));
  EXPECT_EQ(found.deps.size(), 2u);
  EXPECT_TRUE(found.deps.contains("Foo") && !found.deps.contains("Bad"));
  EXPECT_EQ(found.manifest_file, tree / "p/Manifest.toml");
  std::string names;
  for (const ManifestPackage& package : found.packages)
    names += fmt::format("{}:{}:{} ", package.name, package.version.value_or("-"), package.dir ? "dir" : "-");
  // Each item reads name, version or "-", then "dir" when a folder is known. Foo 1.0.0 has none
  // because its entry gives neither a path nor a tree hash.
  EXPECT_EQ(names, "Foo:1.0.0:- Foo:-:- LinearAlgebra:-:dir Random:-:- Zed:-:dir ");
  ASSERT_TRUE(found.installation);
  EXPECT_EQ(found.packages[2].dir, tree / "jl/share/julia/stdlib/v1.10/LinearAlgebra");
  // The path entry is joined to the manifest's folder as it is written. Path comparison goes by
  // elements and does not resolve "..", so the expected value must keep it. No zed folder exists
  // in the tree, so the entry is taken without looking on disk.
  EXPECT_EQ(found.packages[4].dir, tree / "p/../zed");
  // Without an installation standard libraries keep no folder.
  env.julia_bindir.reset();
  // Index 2 is LinearAlgebra again, as the order depends on the manifest alone.
  EXPECT_EQ(resolved(env).packages[2].dir, std::nullopt);
}

TEST(Environment, OldManifestFormat) {
  TempTree tree;
  tree.file("p/Project.toml", "name = \"P\"\n");
  // "deps" as a string: the top-level keys are the packages.
  tree.file("p/Manifest.toml",
            fmt::format("deps = \"x\"\n[[Foo]]\nuuid = \"{}\"\n[[Bar]]\nuuid = \"{}\"\n", FOO_UUID, FOO_UUID));
  JuliaEnv env;
  env.start_dir = tree / "p";
  std::vector<ManifestPackage> packages = resolved(env).packages;
  // The string "deps" must not be counted as a package itself. The check also guards the two
  // indexed reads below, where Bar comes first although Foo is written first.
  ASSERT_EQ(packages.size(), 2u);
  EXPECT_EQ(packages[0].name, "Bar");
  EXPECT_EQ(packages[1].name, "Foo");
}

TEST(Environment, ErrorsNameTheirFile) {
  TempTree tree;
  tree.file("bad-project/Project.toml", "name = \n");
  // This is valid TOML, but deps has to be a table. A wrong type is reported like a syntax error,
  // with the place in the text.
  tree.file("bad-type/Project.toml", "deps = \"x\"\n");
  tree.file("bad-manifest/Project.toml", "name = \"P\"\n");
  tree.file("bad-manifest/Manifest.toml", "[[deps.Foo]\n");
  // The byte 0xFF cannot occur in UTF-8, so the file is refused as unreadable and there is no span
  // to report.
  tree.file("bad-utf8/Project.toml", "name = \"\xff\"\n");
  // A versioned manifest that is a FIFO wins the name search and is refused.
  tree.file("fifo/Project.toml", "name = \"P\"\n");
  tree.file("fifo/Manifest-v1.9.toml");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. The file
  // type must therefore be checked without a blocking open, or this test would hang.
  ASSERT_EQ(::mkfifo((tree / "fifo/Manifest-v1.11.toml").c_str(), 0644), 0);
  // A folder with a manifest's name is likewise an error, not a reason to carry on without a
  // manifest.
  tree.folder("folder/Manifest-v1.12.toml");
  tree.file("folder/Project.toml", "name = \"P\"\n");
  struct Case {
    const char* dir;
    const char* file;
    EnvironmentError::Kind kind;
    bool span;
  };
  const Case cases[] = {
      {"bad-project", "Project.toml", EnvironmentError::Kind::InvalidToml, true},
      {"bad-type", "Project.toml", EnvironmentError::Kind::InvalidToml, true},
      {"bad-manifest", "Manifest.toml", EnvironmentError::Kind::InvalidToml, true},
      {"bad-utf8", "Project.toml", EnvironmentError::Kind::Unreadable, false},
      {"fifo", "Manifest-v1.11.toml", EnvironmentError::Kind::Unreadable, false},
      {"folder", "Manifest-v1.12.toml", EnvironmentError::Kind::Unreadable, false},
  };
  for (const Case& c : cases) {
    JuliaEnv env;
    env.start_dir = tree / c.dir;
    auto result = resolve_environment(env);
    // The checks below read the error, which exists only when the result failed, so the test has
    // to stop here otherwise.
    ASSERT_FALSE(result) << c.dir;
    EXPECT_EQ(result.error().path, tree / c.dir / c.file);
    EXPECT_EQ(result.error().kind, c.kind) << c.dir;
    EXPECT_EQ(result.error().span.has_value(), c.span) << c.dir << ": " << result.error().message;
  }
}

// Two questions are kept apart: package_entry_file only derives DIR/src/NAME.jl from the
// environment, while existing_package_entry also requires a file to be there.
TEST(Environment, PackageEntryFile) {
  TempTree tree;
  tree.file("pkg/src/Pkg.jl");
  // A folder with the right name gives a path but is no existing entry.
  tree.folder("dir/src/Dir.jl");
  // The target is relative to link/src. A link to a regular file counts as existing, and the entry
  // keeps the link's own path.
  tree.link("../../pkg/src/Pkg.jl", "link/src/Link.jl");
  struct Case {
    const char* dir;
    std::optional<std::string> name;
    ProjectSource source;
    bool entry;
    bool exists;
  };
  // A default environment has no entry file even though it has a name and the file exists, and a
  // project without a name has none either.
  const Case cases[] = {
      {"pkg", "Pkg", ProjectSource::Upward, true, true},
      {"pkg", "Pkg", ProjectSource::Explicit, true, true},
      {"link", "Link", ProjectSource::Upward, true, true},
      {"pkg", "Pkg", ProjectSource::DefaultEnvironment, false, false},
      {"pkg", {}, ProjectSource::Upward, false, false},
      {"dir", "Dir", ProjectSource::Upward, true, false},
      {"missing", "Missing", ProjectSource::Upward, true, false},
  };
  for (const Case& c : cases) {
    // Filled in by hand with only the three fields the rows vary, so no project file or manifest
    // is needed.
    Environment environment;
    environment.project_dir = tree / c.dir;
    environment.project_name = c.name;
    environment.project_source = c.source;
    std::optional<fs::path> entry = package_entry_file(environment);
    EXPECT_EQ(entry.has_value(), c.entry) << c.dir;
    // One row has no name, so the name may be read only after an entry was returned.
    if (entry) {
      EXPECT_EQ(*entry, tree / c.dir / "src" / (*c.name + ".jl"));
    }
    std::optional<WorkspacePackage> package = existing_package_entry(environment);
    EXPECT_EQ(package.has_value(), c.exists) << c.dir;
    if (package) {
      EXPECT_EQ(package->name, *c.name);
      EXPECT_EQ(package->dir, tree / c.dir);
    }
  }
}

// A new user's machine: only HOME set, packages and the juliaup record in
// HOME/.julia, a package folder and a folder without a project.
TEST(Environment, NewUserHome) {
  TempTree tree;
  constexpr const char* HASH = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc";
  // The folder name is computed from the UUID and the tree hash, as the manifest entry below gives
  // both. The resolver has to arrive at the same name to find the package.
  fs::path installed =
      tree.folder("home/.julia/packages/Example/" + package_slug(*parse_uuid(FOO_UUID), *parse_tree_hash(HASH)));
  tree.folder("home/.julia/registries/General");
  tree.file("home/.julia/environments/v1.13/Project.toml", fmt::format("[deps]\nExample = \"{}\"\n", FOO_UUID));
  const char* version = "1.13.0+0.x64.linux.gnu";
  // Doubled braces give single ones in the output. The version fills three places, so the channel,
  // the list of installed versions and the path agree.
  tree.file("home/.julia/juliaup/juliaup.json",
            fmt::format(R"({{"Default": "release", "InstalledChannels": {{"release": {{"Version": "{0}"}}}},
                            "InstalledVersions": {{"{0}": {{"Path": "./julia-{0}"}}}}}})",
                        version));
  // The record's path starts with "./", and the resolver joins it without tidying. The expected
  // path needs the same "./" to compare equal, although the files below are created without it.
  fs::path share = tree / fmt::format("home/.julia/juliaup/./julia-{}/share/julia", version);
  tree.file(fmt::format("home/.julia/juliaup/julia-{}/share/julia/base/Base.jl", version));
  tree.folder(fmt::format("home/.julia/juliaup/julia-{}/share/julia/stdlib/v1.13/Dates", version));
  tree.file("MyPkg/Project.toml", fmt::format("name = \"MyPkg\"\nuuid = \"{}\"\n", FOO_UUID));
  // Example has a tree hash and is looked up in the depot; Dates has none and is found among the
  // standard libraries. No manifest_format line is given, yet the deps tables are read as in the
  // current format.
  tree.file("MyPkg/Manifest.toml", manifest_entry("Example", FOO_UUID, fmt::format("git-tree-sha1 = \"{}\"\n", HASH)) +
                                       manifest_entry("Dates", "ade2ca70-3891-5945-98fb-dc099432e06a", ""));
  tree.folder("MyPkg/src/sub");
  tree.folder("scratch");
  JuliaEnv env;
  env.home = tree / "home";
  env.start_dir = tree / "MyPkg/src/sub";
  Environment package = resolved(env);
  EXPECT_EQ(package.project_source, ProjectSource::Upward);
  // With no depot path set, HOME alone gives the single depot.
  EXPECT_EQ(package.depots, std::vector<fs::path>{tree / "home/.julia"});
  ASSERT_EQ(package.packages.size(), 2u);
  EXPECT_EQ(package.packages[0].dir, share / "stdlib/v1.13/Dates");
  EXPECT_EQ(package.packages[1].dir, installed);
  ASSERT_TRUE(package.installation);
  EXPECT_EQ(package.installation->share_dir, share);
  // The version matches the name of the stdlib folder, v1.13, and not the long version string of
  // the record.
  EXPECT_EQ(package.installation->version, "1.13");
  // No folder from scratch up to the tree's root has a project, so the search ends at the default
  // environment.
  env.start_dir = tree / "scratch";
  Environment scratch = resolved(env);
  EXPECT_EQ(scratch.project_source, ProjectSource::DefaultEnvironment);
  EXPECT_EQ(scratch.project_file, tree / "home/.julia/environments/v1.13/Project.toml");
  EXPECT_EQ(scratch.declared_deps.size(), 1u);
}

// Every corpus folder with a project or manifest resolves, with nothing of
// the process environment: the old and current manifest formats list their
// packages.
TEST(Environment, CorpusFolders) {
  fs::path corpus(corpus_location());
  if (!fs::is_directory(corpus)) GTEST_SKIP() << corpus;
  // A set, so a folder with both a project and a manifest is tried once, and the order is the same
  // in each run.
  std::set<fs::path> starts;
  for (const auto& entry : fs::recursive_directory_iterator(corpus))
    if (entry.is_regular_file() && is_environment_file_name(entry.path())) starts.insert(entry.path().parent_path());
  // Guards the loop below, which would pass without testing anything if the name check stopped
  // matching.
  EXPECT_GT(starts.size(), 100u);
  for (const fs::path& start : starts) {
    JuliaEnv env;
    env.start_dir = start;
    auto result = resolve_environment(env);
    ASSERT_TRUE(result && *result) << start << ": " << (result ? "no environment" : result.error().message);
  }
  // Both folders must give the same package list, whichever format their manifest uses.
  for (const char* format : {"v1.0", "v2.0"}) {
    JuliaEnv env;
    env.start_dir = corpus / "Pkg.jl/test/manifest/formats" / format;
    std::string names;
    for (const ManifestPackage& package : resolved(env).packages) names += package.name + " ";
    EXPECT_EQ(names, "Logging Random Serialization ") << format;
  }
}

// The malformed manifests of the corpus as the manifest of a project: a
// syntax error fails with its span, other faults only skip entries.
TEST(Environment, CorpusBadManifests) {
  fs::path bad = fs::path(corpus_location()) / "Pkg.jl/test/manifest/bad";
  if (!fs::is_directory(bad)) GTEST_SKIP() << bad;
  struct Case {
    const char* file;
    size_t packages;
  };
  // The counts belong to the corpus files and have to be adjusted when those change.
  const Case cases[] = {{"malformed_uuid.toml", 26},
                        {"malformed_tree_sha.toml", 27},
                        {"missing_entry.toml", 1},
                        {"duplicate_deps.toml", 27},
                        {"string_pinned.toml", 27}};
  for (const Case& c : cases) {
    // A fresh tree for each row, since copy_file by default fails when the target exists.
    TempTree tree;
    tree.file("Project.toml", "name = \"X\"\n");
    // Copied under the name the resolver looks for, beside a minimal project.
    fs::copy_file(bad / c.file, tree / "Manifest.toml");
    JuliaEnv env;
    env.start_dir = tree.root();
    EXPECT_EQ(resolved(env).packages.size(), c.packages) << c.file;
  }
  TempTree tree;
  tree.file("Project.toml", "name = \"X\"\n");
  fs::copy_file(bad / "parse_error.toml", tree / "Manifest.toml");
  JuliaEnv env;
  env.start_dir = tree.root();
  auto result = resolve_environment(env);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, EnvironmentError::Kind::InvalidToml);
  EXPECT_EQ(result.error().path, tree / "Manifest.toml");
  ASSERT_TRUE(result.error().span);
  // These offsets depend on the exact text of parse_error.toml.
  EXPECT_EQ(result.error().span->start, 27u);
  EXPECT_EQ(result.error().span->end, 29u);
}

}  // namespace
}  // namespace quelm::env
