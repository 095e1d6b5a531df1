/*
 * Checks the name lists for Julia's Base and Core that are built into the program. The first tests
 * feed small texts to snapshot_summary to fix the line format; the later ones take the real lists,
 * compare them with the shared data files, resolve names through them and start the shared map
 * from several threads. entries_of reduces a summary to pairs of name and public-only mark, the
 * form in which parsed and expected lists are compared.
 */
#include "env/base_exports.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "env/builtin/builtin_lists.hpp"
#include "env/library_index.hpp"
#include "semantic/resolution.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using Entry = std::pair<std::string, bool>;  // name, public only

std::vector<Entry> entries_of(const semantic::PackageSummary& summary) {
  std::vector<Entry> entries;
  for (const semantic::NameEntry& entry : summary.root.names) entries.emplace_back(entry.name, entry.public_only);
  return entries;
}

// The names of one file of the shared data folder, one a line.
std::vector<std::string> data_names(const char* file) {
  // A file that cannot be opened yields no lines and thus an empty vector, not an error. The test
  // that uses the data has to check for that itself.
  std::ifstream in(fs::path(QUELM_SHARED_DIR) / "data" / file);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

TEST(SnapshotSummary, ReadsListLines) {
  struct Case {
    const char* what;
    std::string_view list;
    std::vector<Entry> expected;
  };
  // The mark needs white space before it and a name in front: `Fix2\tpublic \r` is Fix2 with the
  // mark, while `xpublic` and a lone `public` are ordinary names. Trimming covers the carriage
  // return of CRLF text and Unicode spaces.
  const Case cases[] = {
      {"comments and blanks", "# header\n\n  # indented comment\nsin\n\n", {{"sin", false}}},
      {"CRLF", "# c\r\nsin\r\ncos\r\n", {{"sin", false}, {"cos", false}}},
      {"trimmed, Unicode space too", " \tsin  \n\u3000cos\u00a0\n", {{"sin", false}, {"cos", false}}},
      {"last line without a line feed", "sin\ncos", {{"sin", false}, {"cos", false}}},
      {"a lone carriage return is a blank line", "\r\n\r", {}},
      {"public mark", "Fix1 public\nFix2\tpublic \r\nsin\n", {{"Fix1", true}, {"Fix2", true}, {"sin", false}}},
      {"\"public\" alone or glued is a name", "public\nxpublic\n", {{"public", false}, {"xpublic", false}}},
      {"operators and macros as written",
       "!==\n\\\n@time\n\u2208\n",
       {{"!==", false}, {"\\", false}, {"@time", false}, {"\u2208", false}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(entries_of(snapshot_summary("M", c.list)), c.expected) << c.what;
}

TEST(SnapshotSummary, HoldsOnlyNamesAtAnEmptyLocation) {
  semantic::PackageSummary base = snapshot_summary("Base", "# c\nsin\n");
  semantic::PackageSummary expected;
  expected.package = "Base";
  expected.root.name = "Base";
  // The braces at the end are a default location. Comparing whole summaries also proves that
  // functions, types and issues stay empty.
  expected.root.names = {{"sin", false, {}}};
  EXPECT_EQ(base, expected);

  // Only the exact name Core makes a bare module; a name that merely starts with it does not.
  EXPECT_TRUE(snapshot_summary("Core", "").root.is_bare);
  EXPECT_FALSE(snapshot_summary("Core2", "").root.is_bare);
}

TEST(BaseExports, ListsHaveThreeCommentLinesAndEndEachLine) {
  for (auto [module, list] : {std::pair{"Base", builtin::base_list()}, std::pair{"Core", builtin::core_list()}}) {
    ASSERT_TRUE(list.ends_with('\n')) << module;
    EXPECT_TRUE(list.starts_with(std::string("# ") + module + " exports snapshot")) << module;
    size_t third = 0;
    // After two rounds the index stands just past the second line feed, at the start of the third
    // line. The last check of the loop looks at the first character of the fourth line, where the
    // names must begin.
    for (int i = 0; i < 2; ++i) third = list.find('\n', third) + 1;
    EXPECT_EQ(list.substr(third, list.find('\n', third) - third), "# Generated from Julia 1.13.0.") << module;
    EXPECT_NE(list[list.find('\n', third) + 1], '#') << module;
  }
}

// The generated lists against the data they come from: every name in
// order, public-only marks exactly on Base's public names.
TEST(BaseExports, MatchTheSharedData) {
  std::vector<std::string> base_names = data_names("base_names.txt");
  std::vector<std::string> core_names = data_names("core_names.txt");
  std::vector<std::string> public_list = data_names("base_public_names.txt");
  // Without this stop, missing data would show up as a long and misleading list difference.
  ASSERT_FALSE(base_names.empty()) << "no data under " << QUELM_SHARED_DIR;
  std::set<std::string> public_names(public_list.begin(), public_list.end());

  PackageMap map = base_exports_snapshot();
  ASSERT_EQ(map.size(), 2u);
  const semantic::ModuleSummary& base = map.at("Base")->root;
  const semantic::ModuleSummary& core = map.at("Core")->root;

  std::vector<Entry> expected_base;
  for (const std::string& name : base_names) expected_base.emplace_back(name, public_names.contains(name));
  std::vector<Entry> expected_core;
  for (const std::string& name : core_names) expected_core.emplace_back(name, false);
  EXPECT_EQ(entries_of(*map.at("Base")), expected_base);
  EXPECT_EQ(entries_of(*map.at("Core")), expected_core);
  // The comparison above marks only public names that also occur in base_names.txt. Equal counts
  // rule out a public name that the list of Base lacks.
  EXPECT_EQ(std::ranges::count_if(base.names, &semantic::NameEntry::public_only), public_list.size());
  EXPECT_FALSE(base.is_bare);
  EXPECT_TRUE(core.is_bare);
}

// Public-only names of Base are reachable qualified but not unqualified.
TEST(BaseExports, PublicOnlyNamesDoNotResolveUnqualified) {
  PackageMapLookup lookup(init_base_exports());
  using Found = std::optional<std::pair<std::string, std::string>>;
  // A public-only name such as `Fix1` gives the same empty result as a name that does not exist,
  // so a caller cannot tell the two apart from this lookup.
  const std::pair<const char*, Found> cases[] = {
      {"println", Found{{"Base", "println"}}}, {"@time", Found{{"Base", "@time"}}},
      {"Int", Found{{"Base", "Int"}}},         {"Fix1", std::nullopt},
      {"@propagate_inbounds", std::nullopt},   {"no_such_name", std::nullopt},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(semantic::resolve_in_base_or_core(lookup, key), expected) << key;
}

TEST(BaseExports, InitIsOneMapUnderConcurrentFirstUse) {
  constexpr int THREADS = 8;
  // Sized up front so that each thread writes its own element. No element moves and no two threads
  // share one, so no lock is needed.
  std::vector<const PackageMap*> seen(THREADS);
  {
    // The enclosing block ends the life of the threads. A jthread joins when destroyed, so the
    // pointers are read only after all of them have been written.
    std::vector<std::jthread> threads;
    for (int i = 0; i < THREADS; ++i) threads.emplace_back([&seen, i] { seen[i] = &init_base_exports(); });
  }
  for (const PackageMap* map : seen) EXPECT_EQ(map, seen.front());
  const PackageMap& map = *seen.front();
  PackageMap fresh = base_exports_snapshot();
  ASSERT_EQ(map.size(), fresh.size());
  // Compares the summaries behind the pointers, since the two maps hold separate objects. With the
  // equal sizes checked before, no entry can be left over.
  for (const auto& [name, summary] : fresh) EXPECT_EQ(*map.at(name), *summary) << name;
}

}  // namespace
}  // namespace quelm::env
