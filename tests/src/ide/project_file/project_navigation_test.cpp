// The environment files' entries under a cursor, the hover text per kind of
// dependency, and the targets of a manifest's paths.

#include "ide/project_file/project_navigation.hpp"

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "support/temp_tree.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

TEST(ProjectEntryAt, OnlyTheKeyOfADependencyEntryHits) {
  const std::string text =
      "name = \"Foo\"\n[deps]\nBar = \"b0000000-0000-0000-0000-00000000000b\"\n[compat]\nBar = \"1\"\n"
      "[extras]\nTest = \"8dfed614-e22c-5e08-85e1-65c5234f0b40\"\n";
  // The first `Bar` is the key in [deps]; the one in [compat] comes later and is searched for
  // separately in the table, since a compat key must not hit.
  const uint64_t bar = text.find("Bar");
  const uint64_t test = text.find("Test");
  struct Case {
    uint64_t offset;
    const char* name;  // null: no entry
  } cases[] = {
      {bar, "Bar"},
      {bar + 1, "Bar"},
      {bar + 3, "Bar"},  // just after the key
      {bar + 4, nullptr},
      {text.find("\"b000"), nullptr},  // the value
      {text.find("[deps]") + 1, nullptr},
      {0, nullptr},  // another key
      {text.find("Bar", text.find("[compat]")), nullptr},
      {test + 2, "Test"},
      {uint64_t{1} << 32, nullptr},
      {(uint64_t{1} << 32) + bar, nullptr},  // would wrap onto the key
  };
  for (const Case& c : cases) {
    std::optional<env::DependencyEntry> entry = project_entry_at(text, c.offset);
    if (!c.name) {
      EXPECT_FALSE(entry) << c.offset;
      continue;
    }
    // ASSERT, because the next line dereferences the entry.
    ASSERT_TRUE(entry) << c.offset;
    EXPECT_EQ(entry->name, c.name);
  }
  EXPECT_EQ(project_entry_at(text, test)->table, env::DependencyTable::Extras);
  // Offset 7 is the `a` of `Bar`, so the cursor is on what would be a dependency key if the
  // unclosed header did not spoil the text.
  EXPECT_FALSE(project_entry_at("[deps\nBar = \"x\"\n", 7)) << "a text that does not read has no entries";
}

TEST(DependencyHover, NameVersionSourceAndFolder) {
  db::AnalysisDatabase database;
  env::LibraryIndex index;
  // Versions and sources come from `deps`, folders from `roots`, and a name may be in either one
  // alone. Reg and Dev are in both, Std has no root and so no folder line, RootOnly has only the
  // folder line under its name, and Missing is in neither and gets no hover.
  index.deps.emplace("Reg", env::LibraryDep{"1.2.3", env::PackageSource::TreeHash});
  index.deps.emplace("Dev", env::LibraryDep{"0.1.0", env::PackageSource::LocalPath});
  index.deps.emplace("Std", env::LibraryDep{std::nullopt, env::PackageSource::StandardLibrary});
  index.roots.emplace("Reg", "/d/packages/Reg/ab");
  // The roots of Dev and RootOnly are written with dot segments and a trailing slash on purpose:
  // the hover must show the normalized folder, here `/w/Dev`.
  index.roots.emplace("Dev", "/w/x/../Dev/");
  index.roots.emplace("RootOnly", "/w/./RootOnly");
  db::apply_library_index(database, std::move(index));
  db::DbSnapshot snapshot = database.clone("test");
  struct Case {
    const char* name;
    const char* markdown;  // null: none
  } cases[] = {
      {"Reg", "**Reg** v1.2.3\n\nRegistered package\n\n`/d/packages/Reg/ab`"},
      {"Dev", "**Dev** v0.1.0\n\nDevelopment dependency\n\n`/w/Dev`"},
      {"Std", "**Std**\n\nStandard library"},
      {"RootOnly", "**RootOnly**\n\n`/w/RootOnly`"},
      {"Missing", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> markdown = dependency_hover_markdown(c.name, snapshot);
    if (!c.markdown) {
      EXPECT_FALSE(markdown) << c.name;
    } else {
      // With value_or a missing hover is reported as a mismatch with "none" instead of being read
      // through an empty optional.
      EXPECT_EQ(markdown.value_or("none"), c.markdown) << c.name;
    }
  }
}

TEST(ManifestPathLinks, TheJuliaProjectFileWinsAndAFolderWithoutOneIsTheTarget) {
  testing::TempTree tree;
  tree.file("Both/JuliaProject.toml");
  tree.file("Both/Project.toml");
  tree.folder("None");
  // Each entry holds a name, a path and the start and end offsets its link takes over. A's path is
  // relative and resolves against the manifest's folder `Env`, so `../Both` becomes `Both` in the
  // tree; B's is absolute and stands as it is.
  std::vector<env::ManifestPathEntry> entries = {
      {"A", "../Both", 1, 8}, {"B", (tree / "None").string(), 10, 20}, {"C", "", 30, 31}};
  std::vector<ProjectLink> links = manifest_path_links(entries, tree / "Env");
  // C has an empty path and yields no link, so the links do not match the entries index by index
  // in general.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0], (ProjectLink{1, 8, text::path_to_file_uri(tree / "Both/JuliaProject.toml")->text()}));
  EXPECT_EQ(links[1], (ProjectLink{10, 20, text::path_to_file_uri(tree / "None")->text()}));
}

}  // namespace
}  // namespace quelm::ide
