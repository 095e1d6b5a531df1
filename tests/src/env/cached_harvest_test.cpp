/*
 * Exercises the step between harvesting a package and the cache folder: which results are stored,
 * when a stored one is used, and what is left alone. harvest_package_job handles one package,
 * harvest_packages a list of them, and run_summary_jobs takes a callback in place of a source
 * folder. The tests build packages in a temporary tree, run the jobs, and then look at the cache
 * through read_cache_file and cache_file_path. To tell a hit from a new harvest, they change the
 * source or give the callback a recognisable result.
 */
#include "env/cached_harvest.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/library_cache.hpp"
#include "env/package_harvest.hpp"
#include "support/temp_tree.hpp"
#include "support/unprivileged.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using semantic::PackageSummary;
using testing::run_unprivileged;
using testing::TempTree;

// The keyed jobs here share this one hash, so their cache files are told apart by package name
// alone.
constexpr std::string_view HASH = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc";

// `cache` is initialised from `tree`, so `tree` has to be declared first. The path is only
// computed here; the folder does not exist until something is stored.
struct Fixture {
  TempTree tree;
  fs::path cache = versioned_cache_dir(tree / "cache");
  fs::path package(std::string_view name, std::string_view text) {
    // From pkgs/Foo/src/Foo.jl the two parent steps lead to pkgs/Foo, the package folder. A second
    // call with the same name rewrites the source.
    return tree.file(fmt::format("pkgs/{}/src/{}.jl", name, name), text).parent_path().parent_path();
  }
};

std::vector<std::string> names_of(const PackageSummary& summary) {
  std::vector<std::string> names;
  for (const semantic::NameEntry& entry : summary.root.names) names.push_back(entry.name);
  return names;
}

TEST(CachedHarvest, TreeHashPackageIsStoredThenDecoded) {
  Fixture f;
  fs::path dir = f.package("Foo", "module Foo\nexport a\ninclude(\"gone.jl\")\nend\n");
  f.tree.file("pkgs/Foo/src/gone.jl", "a() = 1\n");
  PackageJob job{"Foo", dir, PackageSource::TreeHash, HASH};
  PackageJobResult first = harvest_package_job(job, f.cache);
  EXPECT_EQ(first.name, "Foo");
  EXPECT_EQ(first.dir, dir);
  // What a miss returns and what it leaves in the cache have to be equal, or the next run would
  // see a different package.
  EXPECT_EQ(read_cache_file(f.cache, "Foo", HASH), *first.summary);

  // A hit reads no source and writes nothing: the changed package is not seen.
  f.package("Foo", "module Foo\nexport b\nend\n");
  fs::file_time_type written = fs::last_write_time(*cache_file_path(f.cache, "Foo", HASH));
  PackageJobResult second = harvest_package_job(job, f.cache);
  EXPECT_EQ(*second.summary, *first.summary);
  EXPECT_EQ(fs::last_write_time(*cache_file_path(f.cache, "Foo", HASH)), written);
  // `a` comes from the first text; a new harvest would give `b`. The module's own name is listed
  // too.
  EXPECT_EQ(names_of(*second.summary), (std::vector<std::string>{"a", "Foo"}));
}

TEST(CachedHarvest, OnlyTreeHashesAreCached) {
  Fixture f;
  fs::path dir = f.package("Foo", "module Foo\nend\n");
  // Caching needs both a TreeHash source and a hash. The first two jobs have the hash but another
  // source, the third the source without the hash.
  const PackageJob jobs[] = {
      {"Foo", dir, PackageSource::LocalPath, HASH},
      {"Foo", dir, PackageSource::StandardLibrary, HASH},
      {"Foo", dir, PackageSource::TreeHash, std::nullopt},
  };
  for (const PackageJob& job : jobs) EXPECT_EQ(harvest_package_job(job, f.cache).summary->package, "Foo");
  // Looks at the parent of the versioned folder, so even an empty cache folder would fail the
  // test.
  EXPECT_FALSE(fs::exists(f.tree / "cache"));
  // Without a cache folder nothing is read or written either.
  EXPECT_EQ(harvest_package_job({"Foo", dir, PackageSource::TreeHash, HASH}, std::nullopt).summary->package, "Foo");
  EXPECT_FALSE(fs::exists(f.tree / "cache"));
}

// Reasons that last (not UTF-8, not a regular file, no entry) are stored.
TEST(CachedHarvest, LastingReadFailuresAreCached) {
  Fixture f;
  fs::path missing = f.package("Missing", "module Missing\ninclude(\"gone.jl\")\nend\n");
  fs::path binary = f.package("Binary", "module Binary\ninclude(\"bin.jl\")\nend\n");
  f.tree.file("pkgs/Binary/src/bin.jl", "\xff\xfe");
  fs::path fifo = f.package("Fifo", "module Fifo\ninclude(\"pipe.jl\")\nend\n");
  // Opening a FIFO for reading waits for a writer, and there is none here, so a harvest that
  // opened it without looking at the file type would hang.
  ASSERT_EQ(::mkfifo((fifo / "src/pipe.jl").c_str(), 0644), 0);
  fs::path absent = f.tree / "pkgs/Absent";
  for (auto [name, dir] : {std::pair{"Missing", missing}, std::pair{"Binary", binary}, std::pair{"Fifo", fifo},
                           std::pair{"Absent", absent}}) {
    PackageJobResult result = harvest_package_job({name, dir, PackageSource::TreeHash, HASH}, f.cache);
    // Proves that the harvest really met a problem; otherwise the comparison below would only show
    // that a faultless summary is stored.
    EXPECT_FALSE(result.summary->issues.empty()) << name;
    EXPECT_EQ(read_cache_file(f.cache, name, HASH), *result.summary) << name;
  }
}

// A read that failed for a reason that may pass is returned, not stored for
// good.
TEST(CachedHarvest, PassingReadFailuresAreNotCached) {
  Fixture f;
  ::chmod(f.tree.root().c_str(), 0755);
  fs::path dir = f.package("Locked", "module Locked\ninclude(\"locked.jl\")\nend\n");
  ::chmod((dir / "src/locked.jl").c_str(), 0);
  f.tree.file("pkgs/Locked/src/locked.jl", "x = 1\n");
  ::chmod((dir / "src/locked.jl").c_str(), 0);
  fs::create_directories(f.cache);
  // Opens each folder from the cache up to the tree's root for writing by anyone. Without this the
  // unprivileged run could not write a cache file at all, and "not cached" would prove nothing.
  for (fs::path folder = f.cache; folder != f.tree.root(); folder = folder.parent_path()) ::chmod(folder.c_str(), 0777);
  // Root can read a file of mode 0, so the harvest has to run without privileges. The callback
  // returns what it saw as text, and the expectation is checked out here.
  Result<std::string> seen = run_unprivileged([&] {
    PackageJobResult result = harvest_package_job({"Locked", dir, PackageSource::TreeHash, HASH}, f.cache);
    std::string issues;
    for (const semantic::HarvestIssue& issue : result.summary->issues)
      if (const auto* failed = std::get_if<semantic::ReadFailed>(&issue)) issues += failed->message;
    return issues + (fs::exists(*cache_file_path(f.cache, "Locked", HASH)) ? " cached" : " not cached");
  });
  if (!seen) GTEST_SKIP() << seen.error();
  // The text also shows that exactly one read failed, since the messages are joined without a
  // separator.
  EXPECT_EQ(*seen, "Permission denied not cached");
  // Once the file can be read, the harvest is stored.
  ::chmod((dir / "src/locked.jl").c_str(), 0644);
  PackageJobResult result = harvest_package_job({"Locked", dir, PackageSource::TreeHash, HASH}, f.cache);
  EXPECT_TRUE(result.summary->issues.empty());
  EXPECT_EQ(read_cache_file(f.cache, "Locked", HASH), *result.summary);
}

TEST(CachedHarvest, ResultsInJobOrder) {
  Fixture f;
  std::vector<PackageJob> jobs;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back(fmt::format("P{}", i));
  for (const std::string& name : names)
    jobs.push_back({name, f.package(name, fmt::format("module {}\nend\n", name)), PackageSource::TreeHash, HASH});
  // The first round harvests and stores, the second finds the files of the first, so the order is
  // checked for misses and for hits.
  for (int round = 0; round < 2; ++round) {
    std::vector<PackageJobResult> results = harvest_packages(jobs, f.cache);
    ASSERT_EQ(results.size(), jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(results[i].name, names[i]);
      EXPECT_EQ(results[i].summary->package, names[i]);
      EXPECT_EQ(results[i].dir, jobs[i].dir);
    }
  }
}

// Hits are decoded on the calling thread while small, on the pool when
// large (P2 crosses the limit, P3 is read by a worker); either way a hit
// harvests nothing, and a damaged file is harvested.
TEST(CachedHarvest, SummaryJobsTakeHitsSmallOrLarge) {
  // 100 bytes and 3 MiB of docstring per package; the document size alone decides which way the
  // hits are decoded.
  for (size_t doc_size : {size_t{100}, size_t{3} << 20}) {
    Fixture f;
    std::vector<SummaryJob> jobs;
    std::vector<PackageSummary> stored;
    for (int i = 0; i < 4; ++i) {
      std::string name = fmt::format("P{}", i);
      PackageSummary summary;
      summary.package = name;
      summary.root.doc = semantic::SummaryDocstring{std::string(doc_size, 'd'), {}};
      write_cache_file(f.cache, name, HASH, summary);
      stored.push_back(summary);
      // The suffix tells a harvest from a decoded hit. `name` is captured by copy because the
      // callback runs after this loop iteration has ended.
      jobs.push_back({name, f.tree / name, std::string(HASH), [name] {
                        PackageSummary harvested;
                        harvested.package = name + " harvested";
                        return harvested;
                      }});
    }
    // Ten bytes are only the beginning of an encoded summary, so decoding fails and P1 falls back
    // to its callback.
    fs::resize_file(*cache_file_path(f.cache, "P1", HASH), 10);
    // Without a key there is nothing to look up, so the callback has to supply this result.
    jobs.push_back({"Unkeyed", f.tree / "Unkeyed", std::nullopt, [] {
                      return PackageSummary{"Unkeyed", {}, {}, {}, {}};
                    }});
    std::vector<PackageJobResult> results = run_summary_jobs(jobs, f.cache);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(*results[0].summary, stored[0]) << doc_size;
    EXPECT_EQ(results[1].summary->package, "P1 harvested") << doc_size;
    EXPECT_EQ(*results[2].summary, stored[2]) << doc_size;
    EXPECT_EQ(*results[3].summary, stored[3]) << doc_size;
    EXPECT_EQ(results[4].summary->package, "Unkeyed") << doc_size;
    EXPECT_EQ(results[2].dir, f.tree / "P2");
    // The damaged file was replaced by the harvest.
    EXPECT_EQ(read_cache_file(f.cache, "P1", HASH)->package, "P1 harvested") << doc_size;
  }
}

}  // namespace
}  // namespace quelm::env
