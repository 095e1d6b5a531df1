/*
 * Checks how the texts of the debug checks land on disk. A display path is first flattened into a
 * single file name, which then starts the name of each file written for that source. The reports
 * are filled in by hand, so the expected files follow from the report alone.
 */
#include "cli/debug_artifacts.hpp"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

using namespace quelm::cli;
namespace fs = std::filesystem;

TEST(DebugArtifacts, SanitizedNames) {
  struct Case {
    std::string display, name;
  } cases[] = {
      {"src/util/io.jl", "src_util_io.jl"},
      {"./a b-c_D.9.jl", "._a_b-c_D.9.jl"},
      {"d\xC3\xA9j\xC3\xA0/\xF0\x9F\x8E\x89.jl", "d_j___.jl"},  // one "_" per character, not per byte
      {"\\u{1b}.jl", "_u_1b_.jl"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_artifact_name(c.display), c.name) << c.display;
}

TEST(DebugArtifacts, FailedChecksWriteTheirPassesAndEveryFailureItsSides) {
  quelm::testing::TempTree tree;
  FileCheckReport report;
  // The passes give two and three files, and each of the two failures adds a left and a right one:
  // nine in all.
  report.failures = {{"in", "rebuilt", FailureKind::Losslessness}, {"once", "twice", FailureKind::Idempotency}};
  report.losslessness = LosslessnessPass{"in", "rebuilt"};
  report.idempotency = IdempotencyPass{"in", "once", "twice"};
  // Neither "a" nor "a/b" exists yet, so the call has to create both levels.
  fs::path dump = tree / "a/b";
  ASSERT_TRUE(write_debug_artifacts(dump, "x.jl", report, false));

  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dump)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{
                       "x.jl.losslessness.input.txt", "x.jl.losslessness.parsed.txt", "x.jl.idempotency.input.txt",
                       "x.jl.idempotency.once.txt", "x.jl.idempotency.twice.txt", "x.jl.losslessness.left.txt",
                       "x.jl.losslessness.right.txt", "x.jl.idempotency.left.txt", "x.jl.idempotency.right.txt"}));
  std::ifstream in(dump / "x.jl.losslessness.right.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "rebuilt");

  // The first error ends the call with its reason.
  tree.file("file", "");
  // A regular file stands where a parent folder is needed, so creating the dump folder fails and
  // the system's reason comes back without a path.
  quelm::Result<void> blocked = write_debug_artifacts(tree / "file/dump", "x.jl", report, false);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "Not a directory");
}
