/*
 * Fills a map of file entries and checks which of them the pending range analyses, in what order
 * and with what result. An entry is yielded when it has text but no model.
 */
#include "semantic/pending_files.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::semantic {
namespace {

TEST(PendingFiles, AnalysesOnlyEntriesWithoutModelInKeyOrder) {
  auto existing = analyze_source("/p/b.jl", "b() = 1");
  FileEntries entries;
  // Inserted ahead of a.jl, yet expected after it: the order comes from the keys.
  entries["/p/c.jl"] = FileEntry{"include(\"d.jl\")", nullptr};
  entries["/p/b.jl"] = FileEntry{std::nullopt, existing};
  entries["/p/a.jl"] = FileEntry{"f(x) = x\nf(", nullptr};
  // Neither text nor model: there is nothing to analyse, so the entry is passed over.
  entries["/p/e.jl"] = FileEntry{std::nullopt, nullptr};

  std::vector<std::filesystem::path> paths;
  std::map<std::filesystem::path, std::shared_ptr<const ScriptFile>> models;
  for (const auto& [path, model] : analyze_pending_files(entries)) {
    paths.push_back(path);
    models.emplace(path, model);
  }
  EXPECT_EQ(paths, (std::vector<std::filesystem::path>{"/p/a.jl", "/p/c.jl"}));
  EXPECT_EQ(*models.at("/p/a.jl"), script_file_from_text("/p/a.jl", "f(x) = x\nf("));
  EXPECT_TRUE(models.at("/p/a.jl")->incomplete);
  ASSERT_EQ(models.at("/p/c.jl")->includes.size(), 1u);
  // The literal `d.jl` is joined to the directory of the including file, /p.
  EXPECT_EQ(models.at("/p/c.jl")->includes[0].target, std::optional<std::filesystem::path>("/p/d.jl"));
}

TEST(PendingFiles, EmptyAndAllAnalysedMapsYieldNothing) {
  FileEntries entries;
  EXPECT_EQ(analyze_pending_files(entries).begin(), analyze_pending_files(entries).end());
  // This entry has text as well, but its model already settles it.
  entries["/p/a.jl"] = FileEntry{"x = 1", analyze_source("/p/a.jl", "x = 1")};
  const PendingFiles pending = analyze_pending_files(entries);
  EXPECT_EQ(pending.begin(), pending.end());
}

}  // namespace
}  // namespace quelm::semantic
