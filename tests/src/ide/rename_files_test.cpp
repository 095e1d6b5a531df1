// File renames: the path helpers as tables, then the edits over a package
// made at test time, checked by applying them to the files' texts.

#include "ide/rename_files.hpp"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "semantic/include_calls.hpp"
#include "src/db/workspace_fixture.hpp"
#include "support/temp_tree.hpp"
#include "support/workspace_edit_text.hpp"
#include "syntax/parse.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

namespace fs = std::filesystem;
using text::PositionEncoding;

// The base is a directory. The shared leading components drop out, each one left in the base
// becomes "..", and the rest of the target follows: from "/w/a/b" to "/w/c/d.jl" only "/w" is
// shared, so "a" and "b" give "../../" before "c/d.jl". "/w/src-x" shares text with "/w/src" but
// not a component, so it still needs "..".
TEST(RenameFilesPaths, RelativePathsGoThroughTheComponents) {
  struct Case {
    const char* base;
    const char* target;
    // Empty where no path text is expected: the target is the base itself, or its name holds a
    // byte such as \xff that is not valid UTF-8.
    std::optional<std::string> relative;
  };
  const Case cases[] = {
      {"/w/src/sub", "/w/src/util.jl", "../util.jl"},
      {"/w/src", "/w/src/sub/a.jl", "sub/a.jl"},
      {"/w/a/b", "/w/c/d.jl", "../../c/d.jl"},
      {"/w/src", "/w/src-x/a.jl", "../src-x/a.jl"},
      {"/", "/x.jl", "x.jl"},
      {"/w/src", "/w/src", std::nullopt},
      {"/w/src", "/w/src/\xff.jl", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(relative_path_text(c.base, c.target), c.relative) << c.base << " " << c.target;
}

TEST(RenameFilesPaths, RenamedPathsFollowTheDeepestRenameThatHoldsThem) {
  // The folder comes before the file inside it on purpose, so the order checked below has to come
  // from the function and not from the input.
  std::optional<RenameList> renames = rename_params_to_paths(std::vector<protocol::FileRename>{
      {"file:///w/src/sub", "file:///w/src/inner"},
      {"file:///w/src/sub/a.jl", "file:///w/src/other/a.jl"},
      {"file:///w/src/same.jl", "file:///w/src/./same.jl"},
      {"untitled:x.jl", "file:///w/x.jl"},
      {"file:///w/src/util.jl", "file:///w/src/lib/util.jl"},
  });
  ASSERT_TRUE(renames);
  EXPECT_EQ(renames->size(), 3u);                           // the pair to itself and the non-file URI are left out
  EXPECT_EQ(renames->front().old_path, "/w/src/sub/a.jl");  // the deepest first
  // A path matches a rename when it equals the old path or lies under it by whole components.
  // "subway.jl" and "util.jl.bak" only begin with the text of an old path and stay, and "/w/src"
  // stays because a folder is not moved by renames inside it.
  const std::pair<const char*, const char*> cases[] = {
      {"/w/src/sub/a.jl", "/w/src/other/a.jl"},     {"/w/src/sub/b.jl", "/w/src/inner/b.jl"},
      {"/w/src/sub/x/y.jl", "/w/src/inner/x/y.jl"}, {"/w/src/sub", "/w/src/inner"},
      {"/w/src/subway.jl", "/w/src/subway.jl"},     {"/w/src/util.jl", "/w/src/lib/util.jl"},
      {"/w/src/util.jl.bak", "/w/src/util.jl.bak"}, {"/w/src", "/w/src"},
  };
  for (const auto& [path, renamed] : cases) EXPECT_EQ(renamed_path(*renames, path), renamed) << path;
  // When no pair survives the filter the result is an empty optional, not an empty list.
  EXPECT_FALSE(rename_params_to_paths(std::vector<protocol::FileRename>{{"untitled:a", "untitled:b"}}));
}

// A backslash is an ordinary character of a POSIX file name, so it must not turn into a slash.
// \xc3 opens a two-byte UTF-8 sequence, and the "." after it cannot complete one.
TEST(RenameFilesPaths, SlashStringsKeepTheTextAndRefuseInvalidUtf8) {
  EXPECT_EQ(path_to_slash_string("/w/a\\b.jl"), "/w/a\\b.jl");
  EXPECT_EQ(path_to_slash_string("/w/ü.jl"), "/w/ü.jl");
  EXPECT_EQ(path_to_slash_string("/w/\xc3.jl"), std::nullopt);
}

// In a Julia string a bare quote would end the literal and a bare dollar sign would start an
// interpolation, so each gets a backslash, as does the backslash itself. Other characters, wide
// ones included, pass through.
TEST(RenameFilesPaths, LiteralContentEscapesQuotesDollarsAndBackslashes) {
  EXPECT_EQ(escape_julia_string_content("a\"b$c\\d.jl"), "a\\\"b\\$c\\\\d.jl");
  EXPECT_EQ(escape_julia_string_content("plain/ü.jl"), "plain/ü.jl");
}

TEST(RenameFilesPaths, PlainIdentifiers) {
  for (const char* plain : {"Foo", "Flox", "Foo_2", "αβ"}) EXPECT_TRUE(is_plain_identifier(plain)) << plain;
  // The whole string has to be one name: a space before it or a line break after it is enough to
  // refuse it, and so are a keyword, a qualified name and a name of underscores alone.
  for (const char* not_plain : {"", "_", "__", "flux-x", "Foo Bar", "1x", "end", "\"Foo\"", "Foo()", "Foo.Bar", " Foo",
                                "Foo\n", "@Foo", "Foo!="}) {
    EXPECT_FALSE(is_plain_identifier(not_plain)) << not_plain;
  }
}

// Binary mode keeps the line breaks as they are on disk, since the edits' positions are applied to
// this text. A file that cannot be opened reads as an empty string.
std::string read_rename_fixture_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Package Foo: an entry with a line of wide characters above its includes,
// a folder with includes going up and sideways, and an include with an
// absolute path.
class RenameFilesPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("Foo/Project.toml", "name = \"Foo\"\nuuid = \"7876af07-990d-54b4-ab0e-23690620f79a\"\n");
    tree.file("Foo/src/Foo.jl",
              "# ünï 🍕\n\"The package.\"\nmodule Foo\ninclude(\"util.jl\")\ninclude(\"sub/a.jl\")\n"
              "include(\"./sub/c.jl\")\ninclude(\"" +
                  (tree / "Foo/src/abs.jl").string() + "\")\nmodule Foo\nend\nend\n");
    tree.file("Foo/src/util.jl", "u = 1\n");
    tree.file("Foo/src/sub/a.jl", "include(\"../b.jl\")\ninclude(\"./d.jl\")\n");
    tree.file("Foo/src/b.jl", "b = 1\n");
    tree.file("Foo/src/sub/c.jl", "c = 1\n");
    tree.file("Foo/src/sub/d.jl", "d = 1\n");
    tree.file("Foo/src/abs.jl", "include(\"" + (tree / "Foo/src/util.jl").string() + "\")\n");
    // Loading comes last, once the files of the package are on disk.
    db::fixture::load_fixture(database, {{"Foo", tree / "Foo"}});
  }

  // Builds the list directly, without rename_params_to_paths, so it has to supply the
  // deepest-first order itself. Pairs of a path to itself are kept here.
  RenameList renames(const std::vector<std::pair<std::string, std::string>>& pairs) {
    RenameList list;
    for (const auto& [from, to] : pairs) list.push_back({tree / from, tree / to});
    // The sort key is the number of path components, largest first: "Foo/src/sub/c.jl" has one
    // more than "Foo/src/sub" and so goes ahead of it even when listed second. Pairs of equal
    // depth keep their given order.
    std::ranges::stable_sort(list, std::greater<>(), [](const RenamePair& pair) {
      return std::distance(pair.old_path.begin(), pair.old_path.end());
    });
    return list;
  }

  // The new text of each file the edit changes, by its path in the tree.
  std::map<std::string, std::string> changed_texts(const protocol::WorkspaceEdit& edit) {
    std::map<std::string, std::string> texts;
    std::string prefix = "file://" + tree.root().string() + "/";
    for (const protocol::DocumentEdits& document : edit.changes) {
      EXPECT_TRUE(document.uri.starts_with(prefix)) << document.uri;
      std::string relative = document.uri.substr(prefix.size());
      // The edits are applied to the text on disk, so this holds only for files whose database
      // text is the same. Nothing is moved on disk, so a renamed file is still read, and keyed, by
      // its old path.
      texts[relative] = edit_text::text_after_edits(read_rename_fixture_file(tree / relative), document.edits,
                                                    PositionEncoding::Utf16);
    }
    return texts;
  }

  // Comparing the whole map also proves that no other file was edited. As the tree and the
  // database stay as they were, one test can call this several times.
  std::map<std::string, std::string> after(const std::vector<std::pair<std::string, std::string>>& pairs,
                                           std::vector<fs::path> open = {}) {
    return changed_texts(will_rename_files(database, renames(pairs), open, PositionEncoding::Utf16));
  }

  // The entry's text with its includes (in order) and its module names.
  std::string entry(const std::string& first, const std::string& second, const std::string& third,
                    const std::string& absolute, const std::string& module = "Foo") {
    // Must match the entry text that SetUp writes, character for character. The module argument
    // sets the outer module only; the nested one is fixed as Foo.
    return "# ünï 🍕\n\"The package.\"\nmodule " + module + "\ninclude(\"" + first + "\")\ninclude(\"" + second +
           "\")\ninclude(\"" + third + "\")\ninclude(\"" + absolute + "\")\nmodule Foo\nend\nend\n";
  }
  std::string abs_path() const { return (tree / "Foo/src/abs.jl").string(); }

  testing::TempTree tree;
  db::AnalysisDatabase database;
};

TEST_F(RenameFilesPackage, IncludesOfMovedTargetsAreRewritten) {
  EXPECT_EQ(after({{"Foo/src/util.jl", "Foo/src/lib/util.jl"}}),
            (std::map<std::string, std::string>{
                {"Foo/src/Foo.jl", entry("lib/util.jl", "sub/a.jl", "./sub/c.jl", abs_path())},
                // An absolute path stays absolute.
                {"Foo/src/abs.jl", "include(\"" + (tree / "Foo/src/lib/util.jl").string() + "\")\n"},
            }));
}

TEST_F(RenameFilesPackage, AFileThatMovesRewritesItsOwnIncludes) {
  // Targets are resolved from the old folder and written from the new one: "../b.jl" in src/sub
  // names src/b.jl, which is "b.jl" from src, while "./d.jl" names src/sub/d.jl and becomes
  // "./sub/d.jl".
  EXPECT_EQ(after({{"Foo/src/sub/a.jl", "Foo/src/a.jl"}}),
            (std::map<std::string, std::string>{
                {"Foo/src/Foo.jl", entry("util.jl", "a.jl", "./sub/c.jl", abs_path())},
                // "./" stays where the new path does not go up.
                {"Foo/src/sub/a.jl", "include(\"b.jl\")\ninclude(\"./sub/d.jl\")\n"},
            }));
  EXPECT_EQ(after({{"Foo/src/Foo.jl", "Foo/src/deeper/Foo.jl"}})["Foo/src/Foo.jl"],
            entry("../util.jl", "../sub/a.jl", "../sub/c.jl", abs_path()));
}

TEST_F(RenameFilesPackage, AFileRenameInsideARenamedFolderTakesPrecedence) {
  // sub/a.jl is absent from the result: it moves along with its folder, so "./d.jl" still holds,
  // and inner is as deep as sub, so "../b.jl" does too.
  EXPECT_EQ(after({{"Foo/src/sub", "Foo/src/inner"}, {"Foo/src/sub/c.jl", "Foo/src/other/c.jl"}}),
            (std::map<std::string, std::string>{
                {"Foo/src/Foo.jl", entry("util.jl", "inner/a.jl", "./other/c.jl", abs_path())},
            }));
}

TEST_F(RenameFilesPackage, NewPathsAreEscapedInTheLiteral) {
  std::map<std::string, std::string> texts = after({{"Foo/src/util.jl", "Foo/src/we$ird\"q\\name.jl"}});
  syntax::ParseResult parse = syntax::parse_source(texts.at("Foo/src/Foo.jl"));
  std::vector<semantic::IncludeLiteral> literals = semantic::collect_include_literals(parse.root);
  ASSERT_FALSE(literals.empty());
  // Parsing the new text gives the raw file name back, which shows the escaping is undone on
  // reading. Index 0 is the include of util.jl, the first in the entry.
  EXPECT_EQ(literals[0].path, "we$ird\"q\\name.jl");
  EXPECT_NE(texts.at("Foo/src/Foo.jl").find("include(\"we\\$ird\\\"q\\\\name.jl\")"), std::string::npos);
}

TEST_F(RenameFilesPackage, AnEntryRenamedToAPlainNameRenamesThePackageAndItsModule) {
  EXPECT_EQ(after({{"Foo/src/Foo.jl", "Foo/src/Bar.jl"}}),
            (std::map<std::string, std::string>{
                {"Foo/Project.toml", "name = \"Bar\"\nuuid = \"7876af07-990d-54b4-ab0e-23690620f79a\"\n"},
                // The nested module of the same name stays.
                {"Foo/src/Foo.jl", entry("util.jl", "sub/a.jl", "./sub/c.jl", abs_path(), "Bar")},
            }));
  // Not a plain name, or not within src: neither changes.
  EXPECT_TRUE(after({{"Foo/src/Foo.jl", "Foo/src/foo-bar.jl"}}).empty());
  std::map<std::string, std::string> moved_out = after({{"Foo/src/Foo.jl", "Foo/lib/Foo.jl"}});
  EXPECT_FALSE(moved_out.contains("Foo/Project.toml"));
  // The move out of src leaves the names alone, yet the includes are still rewritten for the new
  // folder.
  EXPECT_EQ(moved_out.at("Foo/src/Foo.jl"), entry("../src/util.jl", "../src/sub/a.jl", "../src/sub/c.jl", abs_path()));
}

TEST_F(RenameFilesPackage, OpenDocumentsCountOnceAndPlaceholderPathsNotAtAll) {
  fs::path scratch = tree / "scratch/s.jl";
  fs::path placeholder = "/quelm-non-file-uri/x.jl";
  std::string include_util = "include(\"" + (tree / "Foo/src/util.jl").string() + "\")\n";
  database.set_file_text(scratch, std::make_shared<const std::string>("include(\"../Foo/src/util.jl\")\n"));
  // This text has an include that names the renamed file, so only its placeholder path keeps it
  // out of the result.
  database.set_file_text(placeholder, std::make_shared<const std::string>(include_util));
  // The same text goes to disk because changed_texts applies the edits to what it reads there.
  tree.file("scratch/s.jl", "include(\"../Foo/src/util.jl\")\n");
  std::map<std::string, std::string> texts =
      after({{"Foo/src/util.jl", "Foo/util.jl"}}, {scratch, placeholder, tree / "Foo/src/Foo.jl", tree / "none.jl"});
  EXPECT_EQ(texts.at("scratch/s.jl"), "include(\"../Foo/util.jl\")\n");
  EXPECT_EQ(texts.at("Foo/src/Foo.jl"), entry("../util.jl", "sub/a.jl", "./sub/c.jl", abs_path()));
  EXPECT_EQ(texts.size(), 3u);  // and abs.jl
}

TEST_F(RenameFilesPackage, EditsComeFromTheDatabasesText) {
  // The open document's newer text, one line longer: the edit lands on it.
  std::string edited = "x = 1\n" + read_rename_fixture_file(tree / "Foo/src/sub/a.jl");
  // Only the database gets the new text. The include of b.jl is on its second line but on the
  // first line on disk, so an edit placed by the disk text would hit "x = 1".
  database.set_file_text(tree / "Foo/src/sub/a.jl", std::make_shared<const std::string>(edited));
  protocol::WorkspaceEdit edit =
      will_rename_files(database, renames({{"Foo/src/b.jl", "Foo/b.jl"}}), {}, PositionEncoding::Utf16);
  // The edits are applied to the edited text here, since the after helper would apply them to the
  // older text on disk.
  const std::vector<protocol::TextEdit>* edits =
      edit_text::edits_of(edit, text::path_to_file_uri(tree / "Foo/src/sub/a.jl")->text());
  ASSERT_TRUE(edits);
  EXPECT_EQ(edit_text::text_after_edits(edited, *edits, PositionEncoding::Utf16),
            "x = 1\ninclude(\"../../b.jl\")\ninclude(\"./d.jl\")\n");
}

TEST_F(RenameFilesPackage, UnaffectedRenamesChangeNothing) {
  EXPECT_TRUE(after({{"Foo/docs/make.jl", "Foo/docs/build.jl"}}).empty());
  // The file is included by sub/a.jl, but its path does not change, so the include needs no edit.
  EXPECT_TRUE(after({{"Foo/src/sub/d.jl", "Foo/src/sub/d.jl"}}).empty());
}

TEST(RenameFilesMerge, EditsOfOneFileStaySortedWithOneEditPerStart) {
  FileEditMap changes;
  merge_file_edits(changes, "/w/b.jl", {{{{3, 0}, {3, 1}}, "late"}});
  // "early" arrives second and has to be sorted ahead of "late". "again" starts at 3:0 like
  // "late", which was merged first, so it is dropped although its range is longer.
  merge_file_edits(changes, "/w/b.jl", {{{{1, 0}, {1, 1}}, "early"}, {{{3, 0}, {3, 2}}, "again"}});
  merge_file_edits(changes, "/w/a/z.jl", {{{{0, 0}, {0, 1}}, "first"}});
  // "-" sorts before "/" as a character, so comparing whole strings would put this file ahead of
  // "/w/a/z.jl".
  merge_file_edits(changes, "/w/a-b.jl", {{{{0, 0}, {0, 1}}, "x"}});
  // A file merged with no edits must not appear in the workspace edit.
  merge_file_edits(changes, "/w/c.jl", {});
  protocol::WorkspaceEdit edit = workspace_edit_of(changes);
  std::vector<std::string> uris;
  for (const protocol::DocumentEdits& document : edit.changes) uris.push_back(document.uri);
  // Path order: the folder "a" before the name "a-b".
  EXPECT_EQ(uris, (std::vector<std::string>{"file:///w/a/z.jl", "file:///w/a-b.jl", "file:///w/b.jl"}));
  EXPECT_EQ(edit.changes[2].edits,
            (std::vector<protocol::TextEdit>{{{{1, 0}, {1, 1}}, "early"}, {{{3, 0}, {3, 1}}, "late"}}));
}

}  // namespace
}  // namespace quelm::ide
