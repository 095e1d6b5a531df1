// `quelm parse` end to end: files, standard input, syntax errors, --verify,
// --quiet and unreadable input.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cli_runner.hpp"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh temporary folder, removed with its contents afterwards, so tests can
// reuse names such as bad.jl.
class ParseRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quelm-parse-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so the pattern must be a mutable
    // string, and it is the folder's path only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string write(const std::string& name, const std::string& text) {
    fs::path path = folder_ / name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the program runs. Binary mode keeps line ends and invalid bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path folder_;
};

TEST_F(ParseRoad, DumpsAFile) {
  std::string file = write("a.jl", "x = 1\n");
  CliRun run = run_quelm({"parse", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Ranges are byte offsets with an exclusive end: "x = 1\n" has 6 bytes, so the root is 0..6 and
  // the line end 5..6.
  EXPECT_TRUE(run.out.starts_with("ROOT@0..6\n  ")) << run.out;
  EXPECT_NE(run.out.find("      IDENT@0..1 \"x\"\n"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("  NEWLINE@5..6 \"\\n\"\n")) << run.out;
}

TEST_F(ParseRoad, ReadsStandardInput) {
  CliRun piped = run_quelm({"parse"}, "x = 1\n");
  EXPECT_EQ(piped.status, 0);
  // The dump names no path, so a file and standard input with the same text must give the same
  // output.
  EXPECT_EQ(piped.out, run_quelm({"parse", write("a.jl", "x = 1\n")}).out);
  CliRun dash = run_quelm({"parse", "-"}, "x = 1\n");
  EXPECT_EQ(dash.out, piped.out);

  // The verdict of --verify goes to standard error, which leaves only the tree on standard output.
  CliRun empty = run_quelm({"parse", "--verify"}, "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "ROOT@0..0\n");
  EXPECT_EQ(empty.err, "losslessness OK\n");
}

TEST_F(ParseRoad, SyntaxErrorsGoToStandardErrorAndKeepTheStatus) {
  // The missing bracket is a syntax error, yet the tree still covers all 3 bytes and the status
  // stays 0.
  std::string file = write("bad.jl", "f(x");
  CliRun run = run_quelm({"parse", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("ROOT@0..3\n")) << run.out;
  EXPECT_TRUE(run.err.starts_with("diagnostic [")) << run.err;
  EXPECT_TRUE(run.err.ends_with("\n"));
  EXPECT_NE(run.err.find("]: "), std::string::npos) << run.err;

  CliRun verified = run_quelm({"parse", "--verify", file});
  EXPECT_EQ(verified.status, 0);
  EXPECT_TRUE(verified.err.ends_with("\nlosslessness OK\n")) << verified.err;
}

TEST_F(ParseRoad, QuietHidesTheTreeButNotTheDiagnostics) {
  std::string file = write("bad.jl", "f(x");
  CliRun quiet = run_quelm({"-q", "parse", file});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, run_quelm({"parse", file}).err);
  EXPECT_TRUE(quiet.err.starts_with("diagnostic [")) << quiet.err;
  EXPECT_TRUE(run_quelm({"-q", "parse", "-"}, "f(x\n").err.starts_with("diagnostic ["));

  std::string good = write("good.jl", "f(x)\n");
  // The flag is also taken in its long form and after the subcommand and the file.
  CliRun verified = run_quelm({"parse", good, "--verify", "--quiet"});
  EXPECT_EQ(verified.status, 0);
  EXPECT_EQ(verified.out, "");
  EXPECT_EQ(verified.err, "losslessness OK\n");
}

TEST_F(ParseRoad, IgnoresTheConfiguration) {
  // This is no valid TOML, so reading it would show up as an error; status 0 and an empty standard
  // error show that `parse` leaves it alone.
  std::string broken = write("quelm.toml", "this is [not toml");
  CliRun run = run_quelm({"--config", broken, "--color", "never", "parse", "-"}, "x\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

TEST_F(ParseRoad, UnreadableInputIsOneErrorNamingIt) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  std::string missing = (folder_ / "missing.jl").string();
  // The byte 0xff never occurs in UTF-8. The five bytes `x = "` come before it, hence "byte 5"
  // below.
  std::string invalid = write("invalid.jl", "x = \"\xff\"\n");
  // For "a\xc3(" the reported offset is 1, where the broken sequence starts: 0xc3 opens a two-byte
  // sequence and "(" can't continue it.
  const Case cases[] = {
      {{"parse", missing}, "", "error: failed to read " + missing + ": No such file or directory\n"},
      {{"parse", folder_.string()}, "", "error: failed to read " + folder_.string() + ": Is a directory\n"},
      {{"parse", invalid}, "", "error: failed to read " + invalid + ": invalid UTF-8 at byte 5\n"},
      {{"parse", "-"}, "a\xc3(", "error: failed to read standard input: invalid UTF-8 at byte 1\n"},
      {{"parse", "--verify", "-q", missing}, "", "error: failed to read " + missing + ": No such file or directory\n"},
      // A control character in a name is shown escaped, never sent to the terminal.
      {{"parse", "\x1b[31mx"}, "", "error: failed to read \\u{1b}[31mx: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    CliRun run = run_quelm(c.args, c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(ParseRoad, PrintsTheProjection) {
  std::string file = write("bad.jl", "f(x");
  CliRun run = run_quelm({"parse", "--to", "sexpr", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("(toplevel")) << run.out;
  EXPECT_TRUE(run.out.ends_with(")\n")) << run.out;
  EXPECT_TRUE(run.err.starts_with("diagnostic [")) << run.err;

  CliRun quiet = run_quelm({"-q", "parse", "--to", "sexpr", "--verify", file});
  EXPECT_EQ(quiet.out, "");
  // The verdict follows the diagnostics, which are the same with and without -q.
  EXPECT_EQ(quiet.err, run.err + "losslessness OK\n");
}

TEST_F(ParseRoad, NoInputAtATerminalIsAUsageError) {
  CliRun run = run_at_terminal({"parse"});
  // Status -1 with nothing on standard error is taken as a missing terminal and skips the test; -1
  // with a message goes on and fails below.
  if (run.status == -1 && run.err.empty()) GTEST_SKIP() << "no pseudo-terminal available";
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "error: no input path; pass a file to parse, or `-` to read from stdin\n\n"
            "Usage: quelm parse [OPTIONS] [FILE]\n\n"
            "For more information, try '--help'.\n");
}

}  // namespace
