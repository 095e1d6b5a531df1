// Package identifiers, slugs and manifest entries with their folders.

#include "env/manifest.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/package_slug.hpp"
#include "support/temp_tree.hpp"
#include "toml/parser.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Written in lower case with hyphens in the usual places, because ParseUuid also uses it as the
// expected output of format_uuid.
constexpr const char* EXAMPLE_UUID = "7876af07-990d-54b4-ab0e-23690620f79a";
// A valid tree hash of forty digits; appending one more digit makes the invalid one used further
// down.
constexpr const char* HASH = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc";

TEST(Manifest, ParseUuid) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // Hyphens are ignored wherever they stand and case does not matter, but exactly 32 hex digits
  // must remain. Blanks, braces, a prefix, 31 or 33 digits, or a letter such as "g" make the text
  // invalid.
  const Case cases[] = {
      {"7876af07-990d-54b4-ab0e-23690620f79a", true},
      {"7876af07990d54b4ab0e23690620f79a", true},
      {"7876AF07-990D-54B4-AB0E-23690620F79A", true},
      {"7-876af07990d54b4ab0e23690620f79a--", true},
      {"-7876af07990d54b4ab0e23690620f79a", true},
      {"7876af07-990d-54b4-ab0e-23690620f79a ", false},
      {" 7876af07-990d-54b4-ab0e-23690620f79a", false},
      {"{7876af07-990d-54b4-ab0e-23690620f79a}", false},
      {"urn:uuid:7876af07-990d-54b4-ab0e-23690620f79a", false},
      {"7876af07-990d-54b4-ab0e-23690620f79", false},
      {"7876af07-990d-54b4-ab0e-23690620f79a0", false},
      {"7876af07-990d-54b4-ab0e-23690620f79g", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::optional<Uuid> uuid = parse_uuid(c.text);
    ASSERT_EQ(uuid.has_value(), c.accepted) << c.text;
    if (uuid) {
      // All accepted spellings must give the same identifier, so formatting brings each back to
      // the one normal form.
      EXPECT_EQ(format_uuid(*uuid), EXAMPLE_UUID) << c.text;
    }
  }
}

TEST(Manifest, PackageSlug) {
  std::optional<Uuid> uuid = parse_uuid("11111111-2222-3333-4444-555555555555");
  std::optional<TreeHash> hash = parse_tree_hash("0123456789abcdef0123456789abcdef01234567");
  ASSERT_TRUE(uuid && hash);
  // The slug names the folder of an installed package, so a different result here would mean that
  // installed packages are no longer found.
  EXPECT_EQ(package_slug(*uuid, *hash), "0DrJd");
  // Upper and lower case digits give the same hash. The three texts after it fail for having 39
  // digits, 41 digits and a letter outside the hex range.
  EXPECT_EQ(parse_tree_hash("0123456789ABCDEF0123456789abcdef01234567"), hash);
  EXPECT_EQ(parse_tree_hash("0123456789abcdef0123456789abcdef0123456"), std::nullopt);
  EXPECT_EQ(parse_tree_hash("0123456789abcdef0123456789abcdef012345678"), std::nullopt);
  EXPECT_EQ(parse_tree_hash("0123456789abcdef0123456789abcdef0123456x"), std::nullopt);
}

// Both texts must be valid: the parse results are dereferenced unchecked.
std::string slug_of(const char* uuid, const char* hash) {
  return package_slug(*parse_uuid(uuid), *parse_tree_hash(hash));
}

// One line per record: NAME VERSION|- SOURCE DIR|- DEPS.
std::string read_all(std::string_view text, const fs::path& project_dir, const std::vector<fs::path>& depots) {
  toml::DocumentResult document = toml::parse_document(text);
  EXPECT_TRUE(document) << text;
  // The expectation above records the failure but does not leave the function, and a failed result
  // must not be dereferenced.
  if (!document) return "";
  std::vector<ManifestPackage> packages;
  // Passes each top-level key to read_manifest, which appends to one shared list, so the records
  // come out in the order of the entries.
  for (const toml::Entry& entry : document->entries(document->root()))
    read_manifest(entry.key, *document, entry.value, project_dir, depots, packages);
  std::string out;
  // Indexed by the numeric value of PackageSource, so the names must stand in the order of the
  // enum.
  constexpr const char* SOURCES[] = {"TreeHash", "LocalPath", "StandardLibrary"};
  for (const ManifestPackage& package : packages) {
    std::string deps;
    // Each dependency brings its own leading blank, so a record without any ends right after the
    // folder.
    for (const std::string& dep : package.deps) deps += " " + dep;
    out += fmt::format("{} {} {} {}{}\n", package.name, package.version.value_or("-"),
                       SOURCES[static_cast<int>(package.source)], package.dir ? package.dir->native() : "-", deps);
  }
  return out;
}

TEST(Manifest, EntriesAndTheirFolders) {
  TempTree tree;
  std::string slug = slug_of(EXAMPLE_UUID, HASH);
  // Example is put in both depots under the same slug, while Other is in the second only. That
  // tests the order of the depots as well as the search beyond the first.
  fs::path first = tree.folder("d1/packages/Example/" + slug);
  tree.folder("d2/packages/Example/" + slug);
  fs::path second_only = tree.folder("d2/packages/Other/" + slug_of("11111111-2222-3333-4444-555555555555", HASH));
  // The first depot does not exist and must simply be passed over.
  std::vector<fs::path> depots{tree / "none", tree / "d1", tree / "d2"};
  struct Case {
    std::string text;
    std::string records;
  };
  std::string uuid_line = fmt::format("uuid = \"{}\"\n", EXAMPLE_UUID);
  // In the first case the number among the deps is dropped and the array order kept, giving "B A".
  // An entry with neither path nor tree hash counts as a standard library without a folder. Of the
  // four U tables only the first has a valid uuid, so one record remains. A version that is not a
  // string prints as "-".
  const Case cases[] = {
      // Installed in two depots: the earlier one wins.
      {fmt::format("[[Example]]\n{}git-tree-sha1 = \"{}\"\nversion = \"0.5.3\"\ndeps = [\"B\", 3, \"A\"]\n", uuid_line,
                   HASH),
       fmt::format("Example 0.5.3 TreeHash {} B A\n", first.native())},
      // A key whose value is not an array yields nothing.
      {"julia_version = \"1.10.0\"\n[Table]\nuuid = \"7876af07-990d-54b4-ab0e-23690620f79a\"\n", ""},
      // A string and a table in one array: one record.
      {fmt::format("Mixed = [\"text\", {{uuid = \"{}\"}}, {{}}]\n", EXAMPLE_UUID), "Mixed - StandardLibrary -\n"},
      // Unusual hyphens and upper case pass; a trailing blank does not.
      {"[[U]]\nuuid = \"7-876AF07990D54B4AB0E23690620F79A\"\n[[U]]\nuuid = \"7876af07-990d-54b4-ab0e-23690620f79a \"\n"
       "[[U]]\nuuid = 7\n[[U]]\nversion = \"1.0.0\"\n",
       "U - StandardLibrary -\n"},
      {fmt::format("[[N]]\n{}version = 1\n", uuid_line), "N - StandardLibrary -\n"},
      // A path wins over a tree hash; relative paths are joined as written.
      {fmt::format("[[P]]\n{}path = \"../Dev/P\"\ngit-tree-sha1 = \"{}\"\n[[Q]]\n{}path = \"/abs/Q\"\n", uuid_line,
                   HASH, uuid_line),
       "P - LocalPath /proj/../Dev/P\nQ - LocalPath /abs/Q\n"},
      // Bad hashes and versions no depot holds leave the folder absent.
      {fmt::format("[[H]]\n{}git-tree-sha1 = \"{}0\"\n[[H]]\n{}git-tree-sha1 = \"{}\"\n", uuid_line, HASH, uuid_line,
                   HASH),
       "H - TreeHash -\nH - TreeHash -\n"},
  };
  // The project folder need not exist, as "../Dev/P" is joined to "/proj" as plain text. The
  // failing manifest is printed to tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(read_all(c.text, "/proj", depots), c.records) << c.text;
  // A table of deps gives its keys in byte order.
  std::string other = read_all(fmt::format("[[Other]]\nuuid = \"11111111-2222-3333-4444-555555555555\"\n"
                                           "git-tree-sha1 = \"{}\"\ndeps = {{B = \"x\", A = \"y\"}}\n",
                                           HASH),
                               "/proj", depots);
  // The table lists B before A, yet the record reads "A B", unlike the array form, which keeps its
  // order. The folder comes from the second depot, as the first does not hold Other.
  EXPECT_EQ(other, fmt::format("Other - TreeHash {} A B\n", second_only.native()));
}

}  // namespace
}  // namespace quelm::env
