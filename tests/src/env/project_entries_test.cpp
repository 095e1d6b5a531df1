// Dependency entries of project files and path entries of manifests, with
// their spans; over small cases and over every corpus file.

#include "env/project_entries.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "env/project_toml.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;

// The quotes belong to the constant, so it can be pasted into TOML as a complete value and
// compared directly with a value span, which covers the quotes too.
constexpr const char* UUID_TEXT = "\"7876af07-990d-54b4-ab0e-23690620f79a\"";

// Closes each name with a comma, so one string comparison settles both order and count: entries B
// and A give "B,A,".
std::string names_of(const std::vector<DependencyEntry>& entries) {
  std::string out;
  for (const DependencyEntry& e : entries) out += e.name + ",";
  return out;
}

// The tables stand as extras, deps, weakdeps, and B comes before A inside `[deps]`, so neither a
// fixed table order nor a sort by name could give the expected list. `A` under `[compat]` must add
// no fifth entry.
TEST(ProjectEntries, DependencyEntriesInTextOrder) {
  std::string text = std::string("[extras]\nTest = ") + UUID_TEXT + "\n[deps]\nB = " + UUID_TEXT +
                     "\nA = " + UUID_TEXT + "\n[weakdeps]\nW = " + UUID_TEXT + "\n[compat]\nA = \"1\"\n";
  std::vector<DependencyEntry> entries = collect_project_dependency_entries(text);
  ASSERT_EQ(names_of(entries), "Test,B,A,W,");
  EXPECT_EQ(entries[0].table, DependencyTable::Extras);
  EXPECT_EQ(entries[1].table, DependencyTable::Deps);
  EXPECT_EQ(entries[3].table, DependencyTable::Weakdeps);
  for (const DependencyEntry& e : entries) {
    // A key span of a bare key is exactly its name, while the value span on the next line takes in
    // both quotes.
    EXPECT_EQ(text.substr(e.key_start, e.key_end - e.key_start), e.name);
    EXPECT_EQ(text.substr(e.value_start, e.value_end - e.value_start), UUID_TEXT);
  }
}

TEST(ProjectEntries, UnreadableProjectsGiveNothing) {
  // An unclosed header, a compat value of the wrong type and a `deps` that is no table all end in
  // an empty list; the caller gets no error to tell them apart.
  for (const char* text : {"[deps\n", "[compat]\nA = 1\n", "deps = 3\n"})
    EXPECT_TRUE(collect_project_dependency_entries(text).empty()) << text;
}

struct PathCase {
  const char* text;
  // `NAME PATH CONTENTS;` per entry, CONTENTS the text at the span.
  const char* expected;
};

// The offsets are byte positions in `text` itself, so the last part shows the value as written and
// the middle part shows it decoded. `path = "../Foo"` gives `../Foo` for both, because the span of
// a plain string leaves the quotes out.
std::string describe_paths(std::string_view text) {
  std::string out;
  for (const ManifestPathEntry& e : manifest_path_entries(text))
    out += e.name + " " + e.path + " " + std::string(text.substr(e.start, e.end - e.start)) + ";";
  return out;
}

TEST(ProjectEntries, ManifestPaths) {
  const PathCase cases[] = {
      {"julia_version = \"1.10.0\"\n[[deps.Foo]]\nuuid = \"x\"\n[[deps.Foo]]\npath = \"../Foo\"\n",
       "Foo ../Foo ../Foo;"},
      {"[[Foo]]\nuuid = \"x\"\n[[Foo]]\npath = \"../Foo\"\n", "Foo ../Foo ../Foo;"},
      {"[[deps.B]]\npath = 'b'\n[[deps.A]]\npath = \"a\"\n", "B b b;A a a;"},
      {"[[deps.A]]\npath = \"\"\"x\"\"\"\n", "A x \"\"\"x\"\"\";"},
      {"[[deps.A]]\npath = ''\n", "A  ;"},
      {"[[deps.A]]\npath = \"\"\n", "A  ;"},
      {"deps.A = [{ path = \"p\\u00e9\" }]\n", "A p\xc3\xa9 p\\u00e9;"},
      // A single table instead of an array, under deps and at the top level.
      {"[deps.Foo]\npath = \"x\"\n", ""},
      {"julia_version = \"1.10.0\"\n", ""},
      {"[[deps.A]]\npath = 1\n", ""},
      {"[[deps.A]]\npath = \"x\"\n[[deps.A]\n", ""},
      // deps of the wrong shape: the top level is read instead, and fails too.
      {"deps = 1\n[[Foo]]\npath = \"x\"\n", ""},
  };
  for (const PathCase& c : cases) EXPECT_EQ(describe_paths(c.text), c.expected) << c.text;
}

// `wanted` is a plain function pointer, so a lambda passed here must capture nothing. A missing
// corpus yields an empty list, which both callers turn into a skipped test.
std::vector<fs::path> corpus_toml_files(bool (*wanted)(const fs::path&)) {
  std::vector<fs::path> found;
  fs::path corpus = fs::path(QUELM_SHARED_DIR) / "corpus";
  std::error_code error;
  // The `error_code` forms of the constructor and of `increment` keep filesystem failures from
  // throwing; a failure ends the walk with what was found so far.
  for (auto it = fs::recursive_directory_iterator(corpus, error); !error && it != fs::end(it); it.increment(error))
    if (it->is_regular_file() && wanted(it->path())) found.push_back(it->path());
  // Directory order is unspecified, and sorting makes failures appear in the same order on each
  // run.
  std::ranges::sort(found);
  return found;
}

// Binary mode keeps the bytes as they are on disk, which the span checks rely on. A file that
// cannot be opened reads as an empty string.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// The texts of the lines `path = "..."`, found without a TOML reader.
std::vector<std::string> written_paths(std::string_view text) {
  std::vector<std::string> found;
  auto skip_blanks = [](std::string_view& rest) {
    // `find_first_not_of` returns `npos` when only blanks remain, and removing more than the size
    // is undefined, hence the `min`.
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  };
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The extra one drops the newline; the `min` covers a last line that has none.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    skip_blanks(line);
    // A longer key such as `paths` passes this prefix test but is dropped below, where `=` must
    // follow after blanks.
    if (!line.starts_with("path")) continue;
    line.remove_prefix(4);
    skip_blanks(line);
    if (!line.starts_with('=')) continue;
    line.remove_prefix(1);
    skip_blanks(line);
    if (!line.starts_with('"')) continue;
    line.remove_prefix(1);
    // The text is cut at the next quote without decoding escapes, so it equals the parsed path
    // only for strings that contain none.
    found.emplace_back(line.substr(0, line.find('"')));
  }
  return found;
}

TEST(ProjectEntries, EveryCorpusManifest) {
  std::vector<fs::path> manifests = corpus_toml_files(
      [](const fs::path& p) { return p.filename().string().starts_with("Manifest") && p.extension() == ".toml"; });
  if (manifests.empty()) GTEST_SKIP() << "no corpus";
  // The exact count is tied to the corpus, so adding or removing a manifest there means changing
  // this number.
  EXPECT_EQ(manifests.size(), 49u);
  size_t total = 0;
  for (const fs::path& file : manifests) {
    std::string text = read_all(file);
    std::vector<std::string> written = written_paths(text);
    std::vector<ManifestPathEntry> entries = manifest_path_entries(text);
    EXPECT_EQ(entries.size(), written.size()) << file;
    // Bounded by both lists, so a count mismatch is reported above without indexing past the
    // shorter one.
    for (size_t i = 0; i < entries.size() && i < written.size(); ++i) {
      EXPECT_EQ(entries[i].path, written[i]) << file;
      EXPECT_EQ(text.substr(entries[i].start, entries[i].end - entries[i].start), entries[i].path) << file;
    }
    total += entries.size();
  }
  // Two readers that both found nothing would agree on every file; this makes sure paths were
  // really compared.
  EXPECT_GT(total, 10u);
}

TEST(ProjectEntries, EveryCorpusProject) {
  std::vector<fs::path> projects = corpus_toml_files([](const fs::path& p) { return p.filename() == "Project.toml"; });
  if (projects.empty()) GTEST_SKIP() << "no corpus";
  size_t read = 0;
  for (const fs::path& file : projects) {
    std::string text = read_all(file);
    Expected<ProjectToml, toml::Error> project = deserialize_project_toml(text);
    std::vector<DependencyEntry> entries = collect_project_dependency_entries(text);
    // Both functions must agree on failure: a project the full reader rejects may not give a
    // partial list of entries.
    if (!project) {
      EXPECT_TRUE(entries.empty()) << file;
      continue;
    }
    ++read;
    // An entry dropped from one of the three tables, or one taken from another table, breaks this
    // sum.
    EXPECT_EQ(entries.size(), project->deps.size() + project->weakdeps.size() + project->extras.size()) << file;
    for (size_t i = 0; i < entries.size(); ++i) {
      const DependencyEntry& e = entries[i];
      EXPECT_EQ(text.substr(e.key_start, e.key_end - e.key_start), e.name) << file;
      EXPECT_EQ(text[e.value_start], '"') << file;
      // Strictly rising key offsets prove text order across tables and rule out an entry listed
      // twice.
      if (i > 0) {
        EXPECT_LT(entries[i - 1].key_start, e.key_start) << file;
      }
    }
  }
  EXPECT_GT(read, 100u);
}

}  // namespace
}  // namespace quelm::env
