// Real project files: every Project.toml and manifest of the corpus parses;
// the malformed manifests that are not valid TOML are refused with a
// position, and those that are only wrong for the package manager parse.

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "toml/parser.hpp"

namespace fs = std::filesystem;
using namespace quelm::toml;

namespace {

const fs::path CORPUS = fs::path(QUELM_SHARED_DIR) / "corpus";

std::string read_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool is_project_file(const fs::path& path) {
  std::string name = path.filename().string();
  return name == "Project.toml" || name == "JuliaProject.toml" ||
         (name.find("Manifest") != std::string::npos && name.ends_with(".toml"));
}

// The two files of the corpus that are broken TOML on purpose.
bool is_broken_toml(const fs::path& path) { return path.filename() == "parse_error.toml"; }

}  // namespace

TEST(TomlCorpus, EveryProjectManifestAndOtherTomlFileParses) {
  if (!fs::exists(CORPUS)) GTEST_SKIP() << "corpus not found at " << CORPUS;
  int project_files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(CORPUS)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".toml") continue;
    std::string text = read_bytes(entry.path());
    auto document = parse_document(text);
    if (is_broken_toml(entry.path())) {
      ASSERT_FALSE(document) << entry.path();
      EXPECT_TRUE(document.error().span) << entry.path();
      continue;
    }
    EXPECT_TRUE(document) << entry.path() << "\n" << render_error(text, document.error());
    if (is_project_file(entry.path())) ++project_files;
  }
  EXPECT_GT(project_files, 150);
}

TEST(TomlCorpus, MalformedManifestsAreRefusedWithAPosition) {
  fs::path bad = CORPUS / "Pkg.jl" / "test" / "manifest" / "bad";
  if (!fs::exists(bad)) GTEST_SKIP() << "malformed manifests not found at " << bad;
  int refused = 0;
  for (const auto& entry : fs::directory_iterator(bad)) {
    std::string text = read_bytes(entry.path());
    auto document = parse_document(text);
    // Only parse_error.toml is broken TOML (unknown escapes); the others are
    // valid TOML that the package manager refuses for what they say.
    if (entry.path().filename() == "parse_error.toml") {
      ASSERT_FALSE(document);
      ASSERT_TRUE(document.error().span);
      EXPECT_EQ(document.error().message, "invalid escape sequence `\\5`");
      EXPECT_EQ(render_error(text, document.error()).substr(0, 36), "TOML error at line 2, column 17\n  |\n");
      ++refused;
    } else {
      EXPECT_TRUE(document) << entry.path() << "\n" << render_error(text, document.error());
    }
  }
  EXPECT_EQ(refused, 1);
}
