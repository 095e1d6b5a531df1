/*
 * Checks how an installed Julia's own sources are turned into package summaries and cached.
 * Installation lays out a small share folder in a temporary tree and make returns its description,
 * from which the tests list the harvest jobs, run them with harvest_base and compute their cache
 * keys. Base may be spread over two entry files, Core is read from boot.jl and a standard library
 * is harvested like a package. The tests must write their own sources before the harvest that is
 * to see them.
 */
#include "env/base_harvest.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "env/library_cache.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using semantic::PackageSummary;
using testing::TempTree;

// A Julia installation's share folder under PREFIX/share/julia, with the
// sources that are given and the standard libraries Foo (with its entry
// file) and NoEntry (without).
struct Installation {
  // Held by reference, so the tree has to outlive the Installation. The prefix lets one tree hold
  // several installations side by side.
  const TempTree& tree;
  std::string prefix;

  fs::path share() const { return tree / (prefix + "/share/julia"); }
  void file(std::string_view relative, std::string_view text) const {
    tree.file(prefix + "/share/julia/" + std::string(relative), text);
  }
  JuliaInstallation make() const {
    // Foo is written only when the test has not supplied its own, so a test that wants other
    // contents must call file before make.
    if (!fs::exists(share() / "stdlib/v1.13/Foo/src/Foo.jl"))
      file("stdlib/v1.13/Foo/src/Foo.jl", "module Foo\nexport foo\nfoo() = 1\nend\n");
    tree.folder(prefix + "/share/julia/stdlib/v1.13/NoEntry/src");
    std::optional<JuliaInstallation> found = find_julia_stdlib(share());
    // When nothing is found, the description is put together by hand from the same layout, so a
    // test can go on. The base folder need not exist for that.
    return found ? *found
                 : JuliaInstallation{tree / prefix, share(), share() / "base", share() / "stdlib/v1.13", "1.13"};
  }
};

std::vector<std::string> function_names(const PackageSummary& summary) {
  std::vector<std::string> names;
  for (const semantic::FunctionSummary& function : summary.root.functions) names.push_back(function.name);
  return names;
}

TEST(BaseHarvest, JobsAreBaseCoreAndStdlibsWithEntries) {
  TempTree tree;
  Installation julia{tree, "julia"};
  julia.file("base/Base.jl", "");
  julia.file("stdlib/v1.13/Bar/src/Bar.jl", "");
  // A plain file where a library folder would be. Like NoEntry, which has a src folder but no
  // entry file, it must not become a job.
  julia.file("stdlib/v1.13/NotAFolder", "");
  JuliaInstallation installation = julia.make();
  std::vector<BaseHarvestJob> jobs = base_harvest_jobs(installation);
  ASSERT_EQ(jobs.size(), 4u);
  EXPECT_EQ(jobs[0].name, "Base");
  EXPECT_EQ(jobs[0].kind, BaseJobKind::Base);
  EXPECT_EQ(jobs[1].name, "Core");
  EXPECT_EQ(jobs[1].kind, BaseJobKind::Core);
  EXPECT_EQ(jobs[0].dir, installation.base_dir);
  EXPECT_EQ(jobs[1].dir, installation.base_dir);
  // Sorted before the comparison, so the order in which the standard libraries are listed does not
  // matter. Base and Core, in contrast, are expected at fixed positions.
  std::vector<std::string> stdlibs{jobs[2].name, jobs[3].name};
  std::ranges::sort(stdlibs);
  EXPECT_EQ(stdlibs, (std::vector<std::string>{"Bar", "Foo"}));
  EXPECT_EQ(jobs[2].kind, BaseJobKind::Stdlib);
  EXPECT_EQ(jobs[2].dir, installation.stdlib_dir / jobs[2].name);

  // Without a folder of standard libraries, the jobs for Base and Core are still made.
  installation.stdlib_dir = tree / "nowhere";
  EXPECT_EQ(base_harvest_jobs(installation).size(), 2u);
}

TEST(BaseHarvest, BothBaseEntriesAreMerged) {
  TempTree tree;
  Installation julia{tree, "julia"};
  // `shared`, the docs and the types are split between this entry and Base.jl, so that each check
  // below can tell merging from taking just one of the two.
  julia.file("base/Base_compiler.jl",
             "baremodule Base\nexport first_only\nfunction shared end\nshared(x::Int) = 1\nfirst_only() = 1\n"
             "include(\"compiler_part.jl\")\nend\n");
  julia.file("base/compiler_part.jl", "struct A end\n");
  julia.file("base/Base.jl",
             "\"Base's own doc\"\nmodule Base\nexport second_only\nshared(x::Float64) = 2\n\"doc of shared\"\n"
             "shared(x::String) = 3\nsecond_only() = 1\nstruct B end\nconst C = 1\nmacro m() end\n"
             "module Iterators\nend\ninclude(\"missing.jl\")\nend\n");
  julia.file("base/boot.jl", "baremodule Core\nexport Int\nend\n");
  JuliaInstallation installation = julia.make();
  // No cache folder is passed, so the summary comes from the sources written above.
  PackageJobResult base = harvest_base({"Base", installation.base_dir, BaseJobKind::Base}, installation, std::nullopt);
  const PackageSummary& summary = *base.summary;
  EXPECT_EQ(base.name, "Base");
  EXPECT_EQ(base.dir, installation.base_dir);
  EXPECT_EQ(summary.package, "Base");
  EXPECT_EQ(summary.root.location.path, "Base_compiler.jl");
  // Location and file list are those of the first entry and what it includes. Base.jl adds its
  // contents to the summary but not its name to this list.
  EXPECT_EQ(summary.files, (std::vector<fs::path>{"Base_compiler.jl", "compiler_part.jl"}));
  EXPECT_EQ(function_names(summary), (std::vector<std::string>{"shared", "first_only", "second_only"}));
  const semantic::FunctionSummary& shared = summary.root.functions[0];
  // The four are the empty `function shared end` and the Int method from the first entry, then the
  // Float64 and String methods from the second.
  EXPECT_EQ(shared.signatures.size(), 4u);
  ASSERT_TRUE(shared.doc);
  // The first entry has no doc for `shared`, so the one from Base.jl fills the gap. The module's
  // doc is taken over in the same way.
  EXPECT_EQ(shared.doc->text, "doc of shared");
  ASSERT_TRUE(summary.root.doc);
  EXPECT_EQ(summary.root.doc->text, "Base's own doc");
  std::vector<std::string> types;
  for (const auto& type : summary.root.types) types.push_back(type.name);
  EXPECT_EQ(types, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(summary.root.globals.size(), 1u);
  EXPECT_EQ(summary.root.macros.size(), 1u);
  ASSERT_EQ(summary.root.submodules.size(), 1u);
  EXPECT_EQ(summary.root.submodules[0].name, "Iterators");
  // Base.jl's unresolvable include is its issue, kept after the first's.
  EXPECT_EQ(summary.issues.size(), 1u);

  PackageJobResult core = harvest_base({"Core", installation.base_dir, BaseJobKind::Core}, installation, std::nullopt);
  EXPECT_EQ(core.summary->package, "Core");
  EXPECT_EQ(core.summary->files, (std::vector<fs::path>{"boot.jl"}));
}

TEST(BaseHarvest, OneOrNoBaseEntry) {
  TempTree tree;
  Installation julia{tree, "julia"};
  julia.file("base/Base.jl", "module Base\nf() = 1\nend\n");
  JuliaInstallation installation = julia.make();
  BaseHarvestJob job{"Base", installation.base_dir, BaseJobKind::Base};
  PackageJobResult base = harvest_base(job, installation, std::nullopt);
  // Having just one of the two entries is normal: Base.jl then supplies the file list, and the
  // missing Base_compiler.jl is not recorded as an issue.
  EXPECT_EQ(base.summary->files, (std::vector<fs::path>{"Base.jl"}));
  EXPECT_TRUE(base.summary->issues.empty());

  fs::remove(installation.base_dir / "Base.jl");
  base = harvest_base(job, installation, std::nullopt);
  EXPECT_TRUE(base.summary->files.empty());
  // With both entries gone the harvest still returns a summary, empty but for one issue, and that
  // issue names the first entry looked for.
  EXPECT_EQ(base.summary->issues,
            (std::vector<semantic::HarvestIssue>{semantic::MissingEntry{installation.base_dir / "Base_compiler.jl"}}));
}

TEST(BaseHarvest, StdlibIsItsPackage) {
  TempTree tree;
  JuliaInstallation installation = Installation{tree, "julia"}.make();
  PackageJobResult foo =
      harvest_base({"Foo", installation.stdlib_dir / "Foo", BaseJobKind::Stdlib}, installation, std::nullopt);
  EXPECT_EQ(function_names(*foo.summary), (std::vector<std::string>{"foo"}));
  // Paths are relative to the library's own folder and so include src, while those of Base are
  // relative to the base folder.
  EXPECT_EQ(foo.summary->files, (std::vector<fs::path>{"src/Foo.jl"}));
}

TEST(BaseHarvest, KeysTellInstallationsAndUpgradesApart) {
  TempTree tree;
  JuliaInstallation first = Installation{tree, "a"}.make();
  JuliaInstallation second = Installation{tree, "b"}.make();
  BaseHarvestJob foo_first{"Foo", first.stdlib_dir / "Foo", BaseJobKind::Stdlib};
  BaseHarvestJob foo_second{"Foo", second.stdlib_dir / "Foo", BaseJobKind::Stdlib};
  // The key is made of the kind, the version and 16 hexadecimal digits. "stdlib-1.13-" is 12
  // characters long, which is where the search for other characters starts.
  std::string key = base_cache_key(foo_first, first);
  EXPECT_TRUE(key.starts_with("stdlib-1.13-")) << key;
  EXPECT_EQ(key.size(), std::string("stdlib-1.13-").size() + 16);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef", 12), std::string::npos) << key;
  EXPECT_EQ(base_cache_key(foo_first, first), key);
  // The same version in another folder.
  EXPECT_NE(base_cache_key(foo_second, second), key);
  // The entry file rewritten, as an upgrade in place does.
  tree.file("a/share/julia/stdlib/v1.13/Foo/src/Foo.jl", "module Foo\nexport foo, bar\nfoo() = 1\nbar() = 2\nend\n");
  // The new text differs in length as well as in content, so the change does not hinge on the
  // resolution of file times.
  EXPECT_NE(base_cache_key(foo_first, first), key);
  // Base's key follows both entries.
  BaseHarvestJob base{"Base", first.base_dir, BaseJobKind::Base};
  // Neither entry of Base exists yet at this point. The key can be computed all the same, and it
  // changes as soon as one of the files appears.
  std::string base_key = base_cache_key(base, first);
  tree.file("a/share/julia/base/Base_compiler.jl", "baremodule Base\nend\n");
  EXPECT_NE(base_cache_key(base, first), base_key);
}

TEST(BaseHarvest, CachedUnderTheKey) {
  TempTree tree;
  JuliaInstallation installation = Installation{tree, "julia"}.make();
  fs::path cache = versioned_cache_dir(tree / "cache");
  BaseHarvestJob job{"Foo", installation.stdlib_dir / "Foo", BaseJobKind::Stdlib};
  PackageJobResult fresh = harvest_base(job, installation, cache);
  // Reading the file back with the same name and a newly computed key shows both that the harvest
  // stored its result and that the key is stable.
  EXPECT_EQ(read_cache_file(cache, "Foo", base_cache_key(job, installation)), *fresh.summary);
  // Another installation of the same version harvests its own.
  Installation other{tree, "other"};
  // Written before make, which then leaves it alone. This Foo has the same name, version and cache
  // folder as the first one, so only the key keeps them apart.
  other.file("stdlib/v1.13/Foo/src/Foo.jl", "module Foo\nexport other\nother() = 1\nend\n");
  JuliaInstallation second = other.make();
  PackageJobResult theirs = harvest_base({"Foo", second.stdlib_dir / "Foo", BaseJobKind::Stdlib}, second, cache);
  EXPECT_EQ(function_names(*theirs.summary), (std::vector<std::string>{"other"}));
  // Asks for the first installation again after the second has been stored. Were entries told
  // apart by name and version alone, this would return `other`.
  EXPECT_EQ(function_names(*harvest_base(job, installation, cache).summary), (std::vector<std::string>{"foo"}));
}

}  // namespace
}  // namespace quelm::env
