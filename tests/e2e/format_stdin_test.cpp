// `format` on standard input: the formatted text on standard output, exactly
// and nothing more; configured and overridden widths and line endings; the
// safe mode's refusals as errors without a file name.

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/temp_tree.hpp"

namespace {

TEST(FormatStdin, WritesTheFormattedTextAndNothingMore) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      {{"format", "-"}, "x = 1   \n\n\n\ny = 2", "x = 1\n\ny = 2\n"},
      {{"format"}, "\n\nf(x)  # note  \n", "f(x) # note\n"},
      {{"format", "-"}, "", ""},
      {{"format", "-"}, "  \n\n  \n", ""},
      // Syntax errors do not stop plain formatting.
      {{"format", "-"}, "f(x\n", "f(x\n"},
      {{"format", "--safe", "-"}, "a = 1; b = 2\n", "a = 1\nb = 2\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--no-config"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliRun run = run_quelm(args, c.input);
    EXPECT_EQ(run.status, 0) << c.input << run.err;
    EXPECT_EQ(run.out, c.out) << c.input;
    EXPECT_EQ(run.err, "") << c.input;
  }
}

TEST(FormatStdin, FailuresNameNoFile) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  const Case cases[] = {
      {{"format", "--safe", "-"},
       "f(x\n",
       "error: safe formatting verification failed: input does not parse cleanly: ["},
      {{"format", "-"}, "a\xc3(", "error: invalid UTF-8 at byte 1\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--no-config"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliRun run = run_quelm(args, c.input);
    EXPECT_EQ(run.status, 1) << c.input;
    EXPECT_EQ(run.out, "") << c.input;
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
  }
}

TEST(FormatStdin, TakesTheLineEndingFromTheSettingsAndWidthsFromTheCommandLine) {
  quelm::testing::TempTree folder;
  folder.file(".git/HEAD");
  folder.file("quelm.toml", "[format]\nline-ending = \"crlf\"\nline-width = 10\n");
  // No configuration of the user running the tests may leak in.
  std::vector<std::string> env = {"HOME=" + folder.root().string(), "XDG_CONFIG_HOME=", "QUELM_CONFIG="};
  CliRun run = run_quelm({"format", "--line-width", "120", "-"}, "x = 1 # a\nlonger_name = 2 # b\n",
                         folder.root().string(), env);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "x = 1           # a\r\nlonger_name = 2 # b\r\n");
}

}  // namespace
