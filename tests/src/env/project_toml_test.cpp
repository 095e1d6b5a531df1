// The project record: which keys are read, their spans, and the type errors.

#include "env/project_toml.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "julia_version/compat.hpp"
#include "support/corpus_files.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;

// The text a span covers, to check spans against what the file says.
std::string at(std::string_view text, const SpannedText& spanned) {
  // `end` is one past the last byte, so the length is the plain difference. The spans index the
  // original text, which must therefore be the one that was parsed.
  return std::string(text.substr(spanned.start, spanned.end - spanned.start));
}

// `version`, `authors` and `[targets]` are present to show that they do not disturb the reading,
// even with a floating point version. The uuid is free text on purpose: its type is checked here,
// its form is not.
TEST(ProjectToml, ReadsEachFieldWithItsSpan) {
  const std::string text =
      "name = \"Foo\"\n"
      "uuid = \"not checked here\"\n"
      "version = 1.5\n"
      "authors = [\"A\"]\n"
      "[deps]\n"
      "\"Quoted\" = \"q-uuid\"\n"
      "Bare = \"b-uuid\"\n"
      "[compat]\n"
      "julia = '1.6'\n"
      "Bare = \"0.3, 0.4\"\n"
      "[extras]\n"
      "Test = \"t-uuid\"\n"
      "[weakdeps]\n"
      "W = \"w-uuid\"\n"
      "[sources]\n"
      "Bare = {path = \"../Bare\"}\n"
      "S = \"a string\"\n"
      "A = [1, 2]\n"
      "[sources.H]\n"
      "url = \"https://example.org/H.jl\"\n"
      "[targets]\n"
      "test = [\"Test\"]\n"
      "[workspace]\n"
      "projects = 3\n";
  Expected<ProjectToml, toml::Error> project = deserialize_project_toml(text);
  ASSERT_TRUE(project) << project.error().message;
  // Both fields are optional, and the lines below dereference them, so this has to stop the test
  // when one is absent.
  ASSERT_TRUE(project->name && project->uuid);
  EXPECT_EQ(project->name->text, "Foo");
  EXPECT_EQ(at(text, *project->name), "\"Foo\"");
  EXPECT_EQ(project->uuid->text, "not checked here");

  // Sorted by key bytes; a quoted key reads as the bare one, its span keeps the quotes.
  ASSERT_EQ(project->deps.size(), 2u);
  EXPECT_EQ(project->deps[0].key.text, "Bare");
  EXPECT_EQ(project->deps[1].key.text, "Quoted");
  EXPECT_EQ(at(text, project->deps[1].key), "\"Quoted\"");
  EXPECT_EQ(at(text, project->deps[1].value), "\"q-uuid\"");

  // Gives a pointer to the entry, or null when the key is absent, so a result must be tested
  // before use.
  const ProjectEntry* julia = find_project_entry(project->compat, "julia");
  ASSERT_TRUE(julia);
  EXPECT_EQ(julia->value.text, "1.6");
  // The span keeps the quote marks as they were written, here single ones, while the text is the
  // bare `1.6`.
  EXPECT_EQ(at(text, julia->value), "'1.6'");
  EXPECT_EQ(at(text, julia->key), "julia");
  EXPECT_EQ(find_project_entry(project->compat, "Bare")->value.text, "0.3, 0.4");
  EXPECT_FALSE(find_project_entry(project->compat, "Missing"));
  // `Bar` is the beginning of the existing key `Bare`; only a whole key may match.
  EXPECT_FALSE(find_project_entry(project->compat, "Bar"));

  ASSERT_EQ(project->extras.size(), 1u);
  EXPECT_EQ(project->extras[0].value.text, "t-uuid");
  ASSERT_EQ(project->weakdeps.size(), 1u);
  EXPECT_EQ(project->weakdeps[0].key.text, "W");

  // Sources are sorted by key as well, so the indices below are A at 0, Bare at 1, H at 2 and S at
  // 3, whatever their order in the text. Their values may be of any shown kind (table, string or
  // array) and are kept as general TOML values, not as spanned text.
  ASSERT_EQ(project->sources.size(), 4u);
  const TomlValue& path_source = project->sources[1].value;
  EXPECT_EQ(project->sources[1].key.text, "Bare");
  ASSERT_EQ(path_source.kind, toml::ValueKind::Table);
  ASSERT_EQ(path_source.entries.size(), 1u);
  EXPECT_EQ(path_source.entries[0].key, "path");
  EXPECT_EQ(path_source.entries[0].value.text, "../Bare");
  // `[sources.H]` is written as a header, yet it arrives as an entry of `sources` holding a table,
  // just as the inline table of `Bare` does.
  const TomlValue& header_source = project->sources[2].value;
  ASSERT_EQ(header_source.entries.size(), 1u);
  EXPECT_EQ(header_source.entries[0].value.text, "https://example.org/H.jl");
  EXPECT_EQ(project->sources[3].value.kind, toml::ValueKind::String);
  ASSERT_EQ(project->sources[0].value.items.size(), 2u);
  EXPECT_EQ(project->sources[0].value.items[1].integer.to_decimal(), "2");
}

TEST(ProjectToml, AbsentKeysLeaveFieldsEmpty) {
  // Empty text is a valid project. In the second text `version` and `targets` are well-formed keys
  // that fill none of the fields tested, and the wrong shape of `test` is no error.
  for (const char* text : {"", "version = \"1.0.0\"\n[targets]\ntest = 3\n"}) {
    Expected<ProjectToml, toml::Error> project = deserialize_project_toml(text);
    ASSERT_TRUE(project) << text;
    EXPECT_FALSE(project->name || project->uuid) << text;
    EXPECT_TRUE(project->deps.empty() && project->compat.empty() && project->extras.empty() &&
                project->weakdeps.empty() && project->sources.empty())
        << text;
  }
}

// `[workspace]` was skipped whole before it was read: a value of another
// type never fails the reading, only the strings of `projects` count.
TEST(ProjectToml, WorkspaceProjectsAreTheStringsOfTheList) {
  struct Case {
    const char* text;
    std::vector<std::string> projects;
  };
  // Elements that are not strings are passed over one by one and the order of the rest is kept:
  // `["B", 3, ["C"], "D"]` gives B and D, and the string inside the nested list does not count.
  const Case cases[] = {
      {"[workspace]\nprojects = [\"lib/A\", \"test\"]\n", {"lib/A", "test"}},
      {"workspace = {projects = [\"B\", 3, [\"C\"], \"D\"]}\n", {"B", "D"}},
      {"[workspace]\nprojects = \"A\"\n", {}},
      {"workspace = 1\n", {}},
      {"[workspace]\n", {}},
  };
  for (const Case& c : cases) {
    Expected<ProjectToml, toml::Error> project = deserialize_project_toml(c.text);
    ASSERT_TRUE(project) << c.text;
    std::vector<std::string> projects;
    for (const SpannedText& entry : project->workspace_projects) {
      // The span includes the quotes. Putting quotes around the decoded text reproduces it only
      // because no case here uses an escape.
      EXPECT_EQ(at(c.text, entry), "\"" + entry.text + "\"") << c.text;
      projects.push_back(entry.text);
    }
    EXPECT_EQ(projects, c.projects) << c.text;
  }
}

// A single bad value yields an error in place of the record, with no partly filled project. The
// message names the type found, with its value for scalars, and then the type expected: a string
// for names and table values, a map for the tables themselves.
TEST(ProjectToml, AValueOfTheWrongTypeFailsTheWholeReading) {
  struct Case {
    const char* text;
    const char* message;
    // What the error's span covers.
    const char* spanned;
  };
  // The expected span is given as text, not as offsets. In each case the bad value is the last
  // place where that text occurs, which the `rfind` check below depends on; a new case must keep
  // to this.
  const Case cases[] = {
      {"name = 1\n", "invalid type: integer `1`, expected a string", "1"},
      {"uuid = [\"a\", \"b\"]\n", "invalid type: sequence, expected a string", "[\"a\", \"b\"]"},
      {"name = true\n", "invalid type: boolean `true`, expected a string", "true"},
      {"name = 1.5\n", "invalid type: floating point `1.5`, expected a string", "1.5"},
      {"name = 1979-05-27\n", "invalid type: datetime `1979-05-27`, expected a string", "1979-05-27"},
      {"compat = \"1.6\"\n", "invalid type: string \"1.6\", expected a map", "\"1.6\""},
      {"deps = [\"x\"]\n", "invalid type: sequence, expected a map", "[\"x\"]"},
      {"sources = 4\n", "invalid type: integer `4`, expected a map", "4"},
      {"[deps]\nA = \"a\"\nB = {uuid = \"b\"}\n", "invalid type: map, expected a string", "{uuid = \"b\"}"},
      {"[deps]\nA = 7\n", "invalid type: integer `7`, expected a string", "7"},
      {"[compat]\njulia = 1.6\n", "invalid type: floating point `1.6`, expected a string", "1.6"},
      {"[extras]\nT = [\"t\"]\n", "invalid type: sequence, expected a string", "[\"t\"]"},
      {"[weakdeps]\nW = false\n", "invalid type: boolean `false`, expected a string", "false"},
      // A table made by a header spans its header.
      {"[compat.julia]\nx = 1\n", "invalid type: map, expected a string", "[compat.julia]"},
      {"name = \"a\\\"b\"\nuuid = 0\n", "invalid type: integer `0`, expected a string", "0"},
  };
  for (const Case& c : cases) {
    std::string_view text = c.text;
    Expected<ProjectToml, toml::Error> project = deserialize_project_toml(text);
    ASSERT_FALSE(project) << c.text;
    EXPECT_EQ(project.error().message, c.message) << c.text;
    ASSERT_TRUE(project.error().span) << c.text;
    toml::Span span = *project.error().span;
    std::string_view spanned = c.spanned;
    EXPECT_EQ(text.substr(span.start, span.length()), spanned) << c.text;
    // Equal text could also occur earlier, so the position is checked too. In the last case the
    // escape comes before the error: `uuid` starts at byte 14 and its `0` is at 21, counted in the
    // text as written. Counting the decoded name would give 20.
    EXPECT_EQ(span.start, text.rfind(spanned)) << c.text;
  }
  // The key path leads to the value, for messages without a span.
  Expected<ProjectToml, toml::Error> nested = deserialize_project_toml("[deps]\nA = 1\n");
  ASSERT_FALSE(nested);
  // The path runs from the outermost key inwards, so it can be joined as `deps.A`.
  EXPECT_EQ(nested.error().key_path, (std::vector<std::string>{"deps", "A"}));
}

TEST(ProjectToml, SyntaxErrorsAreTheTomlReaders) {
  // A repeated key is malformed TOML, so the reading fails before any field type is looked at; the
  // message must therefore not be one of the type errors.
  Expected<ProjectToml, toml::Error> project = deserialize_project_toml("name = \"a\"\nname = \"b\"\n");
  ASSERT_FALSE(project);
  EXPECT_TRUE(project.error().span);
  EXPECT_EQ(project.error().message.find("invalid type"), std::string::npos);
}

// Every project file of the corpus reads, but for the malformed fixtures of
// the package manager's tests; every compat value parses, but for the one
// fixture that says "not a version".
TEST(ProjectToml, CorpusProjectsAndCompatValues) {
  fs::path root = corpus_location();
  // The iterator below is built without an `error_code` and would throw on a missing folder, so
  // the check has to come first.
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  const fs::path good = root / "Pkg.jl/test/project/good";
  const fs::path bad = root / "Pkg.jl/test/project/bad";
  // Only these four files from the `bad` folder fail here. The others in that folder must read,
  // since this reader looks at syntax and value types and not at whether the contents make sense.
  const std::set<std::string> failing = {"bad_uuid2.toml", "compat_not_a_table.toml", "deps_is_not_a_table.toml",
                                         "parse_error.toml"};
  std::vector<fs::path> paths;
  // `Project.toml` is taken at any depth, while the two fixture folders give their direct children
  // under any name.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename() == "Project.toml" || entry.path().parent_path() == good ||
        entry.path().parent_path() == bad)
      paths.push_back(entry.path());
  ASSERT_GT(paths.size(), 30u);
  size_t compat_values = 0;
  std::vector<std::string> invalid_compat;
  for (const fs::path& path : paths) {
    Result<std::string> text = read_regular_text_file(path);
    ASSERT_TRUE(text) << path;
    Expected<ProjectToml, toml::Error> project = deserialize_project_toml(*text);
    // Both the folder and the name must match, so a file with one of these names elsewhere is
    // still expected to read.
    bool should_fail = path.parent_path() == bad && failing.contains(path.filename().string());
    EXPECT_EQ(!project, should_fail) << path;
    // Expected failures stop here, because there is no record whose compat values could be read.
    if (!project) continue;
    for (const ProjectEntry& entry : project->compat) {
      ++compat_values;
      if (!julia_version::parse_compat_spec(entry.value.text)) invalid_compat.push_back(entry.value.text);
    }
  }
  // Without a lower bound, a reader that returned no compat entries would leave nothing to parse
  // and hide the loss.
  EXPECT_GT(compat_values, 50u);
  // Comparing the whole list catches both a new value that fails to parse and the fixture suddenly
  // being accepted.
  EXPECT_EQ(invalid_compat, std::vector<std::string>{"not a version"});
}

}  // namespace
}  // namespace quelm::env
