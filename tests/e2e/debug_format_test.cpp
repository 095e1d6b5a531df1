// `debug format` end to end: its statuses, log lines, summary and report in
// a temporary folder, the artefacts of a dump folder, and a clean run over
// the shared corpus.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/corpus_files.hpp"
#include "support/temp_tree.hpp"

namespace fs = std::filesystem;
using quelm::testing::TempTree;

namespace {

// Runs `debug format` over small files in a temporary tree and compares the status, both output
// streams and the files left in the dump folder. The fixture's run works from the root of tree_,
// so paths in arguments and messages stay relative, while files_in and read look at the same tree
// afterwards. Tests create their inputs before the run and inspect dumps after it. The last test
// needs no fixture and goes over the shared corpus.
const std::string CLEAN = "f(x) = x + 1\n";
const std::string BROKEN = "x = (1\n";
// The range counts bytes from zero with its end excluded: in `x = (1` the parenthesis is byte 4,
// hence [4..5].
const std::string BROKEN_ERROR = "input has 1 parse diagnostic(s); first at [4..5]: unclosed `(`";

class DebugFormat : public ::testing::Test {
 protected:
  CliRun run(std::vector<std::string> args) {
    // The global option goes before the subcommand and keeps any quelm.toml out of the run.
    args.insert(args.begin(), {"--no-config", "debug", "format"});
    return run_quelm(args, "", tree_.root().string());
  }

  // A set makes the comparison independent of the order in which the directory is listed, which is
  // unspecified.
  std::set<std::string> files_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree_ / folder)) names.insert(entry.path().filename().string());
    return names;
  }

  // A file that cannot be opened also reads as empty text, so a check for "" proves something only
  // together with files_in.
  std::string read(const std::string& relative) {
    std::ifstream in(tree_ / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempTree tree_;
};

TEST_F(DebugFormat, StatusesAndOutputs) {
  tree_.file("clean.jl", CLEAN);
  tree_.file("broken.jl", BROKEN);
  // The byte 0xff cannot occur in UTF-8. It follows `x = "`, which takes bytes 0 to 4, so the
  // message names byte 5.
  tree_.file("binary.jl", "x = \"\xff\"\n");
  tree_.file("notes/readme.txt", "no Julia here\n");
  // The cases share one tree and differ only in arguments. Two of them look alike but end
  // differently: a folder without Julia files is an error with status 1, while files that are all
  // excluded give status 0 and no output.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"clean.jl"}, 0, "All checks passed (checks: all, files: 1)\n", ""},
      {{"--checks", "idempotency", "clean.jl"}, 0, "All checks passed (checks: idempotency, files: 1)\n", ""},
      // The input's parse errors leave the reconstruction as it was.
      {{"--checks", "losslessness", "broken.jl"}, 0, "All checks passed (checks: losslessness, files: 1)\n", ""},
      {{"broken.jl", "clean.jl"}, 1, "", "Debug check failed (format-error) in broken.jl\n  " + BROKEN_ERROR + "\n"},
      {{"--report", "broken.jl"},
       1,
       "# Debug-format regression report\n\n- Checks: `all`\n- Files checked: 1\n- Failures: 1\n\n## Failures\n\n"
       "### 1. `broken.jl` (format-error)\n\n- Error: " +
           BROKEN_ERROR + "\n\n",
       ""},
      // A file that cannot be read is not counted; the others go on.
      {{"--report", "binary.jl", "clean.jl"},
       1,
       "# Debug-format regression report\n\n- Checks: `all`\n- Files checked: 1\n- Failures: 0\n\n"
       "All checks passed.\n",
       "quelm: cannot read binary.jl: invalid UTF-8 at byte 5\n"},
      {{"binary.jl"}, 1, "", "quelm: cannot read binary.jl: invalid UTF-8 at byte 5\n"},
      {{"notes"}, 1, "", "error: no .jl files found under the provided input paths\n"},
      {{"--force-exclude", "--exclude", "*.jl", "clean.jl", "broken.jl"}, 0, "", ""},
  };
  for (const Case& c : cases) {
    CliRun result = run(c.args);
    std::string name = c.args.back();
    EXPECT_EQ(result.status, c.status) << name;
    EXPECT_EQ(result.out, c.out) << name;
    EXPECT_EQ(result.err, c.err) << name;
  }
}

TEST_F(DebugFormat, ABrokenConfigurationComesBeforeTheMissingPath) {
  tree_.file("quelm.toml", "[format\n");
  // Calls run_quelm directly because the fixture's run would add --no-config. No path is given
  // either, which alone would end with status 2, so status 1 shows that the configuration is read
  // first.
  CliRun result = run_quelm({"debug", "format"}, "", tree_.root().string());
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("error: failed to parse ")) << result.err;
}

TEST_F(DebugFormat, DumpPassesWritesThePassesOfTheChecksThatRan) {
  tree_.file("src/a.jl", CLEAN);
  // Dump names join the path, with its slash turned into an underscore, the check and the pass:
  // `src/a.jl` gives `src_a.jl.idempotency.once.txt`.
  struct Case {
    std::string checks;
    std::set<std::string> files;
  } cases[] = {
      {"all",
       {"src_a.jl.losslessness.input.txt", "src_a.jl.losslessness.parsed.txt", "src_a.jl.idempotency.input.txt",
        "src_a.jl.idempotency.once.txt", "src_a.jl.idempotency.twice.txt"}},
      {"losslessness", {"src_a.jl.losslessness.input.txt", "src_a.jl.losslessness.parsed.txt"}},
      {"idempotency",
       {"src_a.jl.idempotency.input.txt", "src_a.jl.idempotency.once.txt", "src_a.jl.idempotency.twice.txt"}},
  };
  for (const Case& c : cases) {
    // Each case has its own folder, so files from an earlier case cannot hide a missing one.
    // Neither this folder nor `deep` exists beforehand, so the run must create both levels.
    std::string folder = "dump-" + c.checks;
    CliRun result = run({"--checks", c.checks, "--dump-dir", folder + "/deep", "--dump-passes", "src/a.jl"});
    EXPECT_EQ(result.status, 0) << c.checks << result.err;
    EXPECT_EQ(files_in(folder + "/deep"), c.files) << c.checks;
  }
  // CLEAN is already in formatted form, so the second pass must equal the input.
  EXPECT_EQ(read("dump-all/deep/src_a.jl.idempotency.twice.txt"), CLEAN);

  // Without --dump-passes a clean file writes nothing, but the folder is made.
  EXPECT_EQ(run({"--dump-dir", "quiet", "src/a.jl"}).status, 0);
  EXPECT_TRUE(files_in("quiet").empty());
}

TEST_F(DebugFormat, AFormatErrorWritesItsSidesButNoIdempotencyPasses) {
  tree_.file("b.jl", BROKEN);
  CliRun result = run({"--dump-dir", "out", "--dump-passes", "b.jl"});
  EXPECT_EQ(result.status, 1);
  // The losslessness passes are there because that check handles broken input; formatting then
  // fails, so no idempotency pass exists to write.
  EXPECT_EQ(files_in("out"), (std::set<std::string>{"b.jl.losslessness.input.txt", "b.jl.losslessness.parsed.txt",
                                                    "b.jl.format-error.left.txt", "b.jl.format-error.right.txt"}));
  EXPECT_EQ(read("out/b.jl.format-error.left.txt"), BROKEN_ERROR);
  // The listing above has shown that this file exists, so the empty text is its real content.
  EXPECT_EQ(read("out/b.jl.format-error.right.txt"), "");
}

TEST_F(DebugFormat, AnUncreatableDumpFolderIsReportedPerFileAndTheChecksStillRun) {
  tree_.file("a.jl", CLEAN);
  tree_.file("b.jl", BROKEN);
  // a.jl is a regular file, so no folder can be made beneath it.
  CliRun result = run({"--dump-dir", "a.jl/out", "a.jl", "b.jl"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  const std::string cannot = "quelm: cannot write debug artifacts to a.jl/out: Not a directory\n";
  // The folder message comes once for each input, even for a.jl, whose checks pass; b.jl still
  // gets its own failure after them.
  EXPECT_EQ(result.err, cannot + cannot + "Debug check failed (format-error) in b.jl\n  " + BROKEN_ERROR + "\n");
}

TEST(DebugFormatCorpus, AllChecksPassOverTheCorpus) {
  if (!fs::is_directory(corpus_location())) GTEST_SKIP() << "no corpus at " << corpus_location();
  CliRun result = run_quelm({"--no-config", "debug", "format", corpus_location()});
  EXPECT_EQ(result.status, 0);
  // Only the start is compared, as the number of files depends on the corpus.
  EXPECT_TRUE(result.out.starts_with("All checks passed (checks: all, files: ")) << result.out;
  EXPECT_EQ(result.err, "");
}

}  // namespace
