// Configuration end to end: `format`, `lint` and `debug format` load
// `quelm.toml` before anything else, report a broken one with its place in
// the file, print its warnings, and honour --config and --no-config.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cli_runner.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the program against a private repository and home folder and compares its status and exact
// messages. SetUp must finish first, since write places files under root_ and run hands env_ to
// the process it starts in `repo`. Each test then follows one path: put a good, broken or missing
// configuration in place, run a command, and check what reaches standard error.
class ConfigRoads : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a mutable buffer, and the same
    // string then holds the path.
    std::string pattern = (fs::temp_directory_path() / "quelm-config-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Links in the temporary path are resolved here because the tests compare whole messages that
    // contain paths built from root_.
    root_ = fs::canonical(pattern);
    fs::create_directories(root_ / "repo/.git");
    fs::create_directories(root_ / "home");
    // No configuration of the user running the tests may leak in.
    env_ = {"HOME=" + (root_ / "home").string(), "XDG_CONFIG_HOME=", "APPDATA=", "QUELM_CONFIG="};
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path write(const std::string& relative, const std::string& text) {
    fs::path path = root_ / relative;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  CliRun run(const std::vector<std::string>& args, std::vector<std::string> extra_env = {}) {
    std::vector<std::string> env = env_;
    // Extra entries follow the base ones, so a test that sets QUELM_CONFIG passes that name twice,
    // the empty value first, and relies on the later one taking effect.
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return run_quelm(args, "", (root_ / "repo").string(), env);
  }

  fs::path root_;
  std::vector<std::string> env_;
};

TEST_F(ConfigRoads, ABrokenFileFailsTheConfiguredRoadsWithItsRenderedError) {
  fs::path config = write("repo/quelm.toml", "[format]\nline-width = 100\nline_ending = \"lf\"\n");
  write("repo/x.jl", "x = 1\n");
  const std::string expected =
      "error: failed to parse " + config.string() +
      ": TOML error at line 3, column 1\n"
      "  |\n"
      "3 | line_ending = \"lf\"\n"
      "  | ^^^^^^^^^^^\n"
      "unknown field `line_ending`, expected one of `line-width`, `indent-width`, `line_width`, `indent_width`, "
      "`line-ending`\n";
  // `format --check -` is a usage error with status 2 when the configuration is sound; status 1
  // here shows that the file is loaded before the arguments are judged.
  const std::vector<std::vector<std::string>> commands = {
      {"format", "x.jl"}, {"format"}, {"format", "--check", "-"}, {"lint", "x.jl"}, {"debug", "format", "x.jl"}};
  for (const std::vector<std::string>& command : commands) {
    CliRun result = run(command);
    EXPECT_EQ(result.status, 1) << command[0];
    EXPECT_EQ(result.err, expected) << command[0];
    EXPECT_EQ(result.out, "") << command[0];
  }
  // `parse` reads no configuration.
  EXPECT_EQ(run({"parse", "x.jl"}).status, 0);
}

TEST_F(ConfigRoads, NoConfigIgnoresABrokenFileAndQuelmConfig) {
  write("repo/quelm.toml", "not toml at all");
  write("repo/x.jl", "x = 1\n");
  CliRun result = run({"--no-config", "format", "x.jl"}, {"QUELM_CONFIG=" + (root_ / "missing.toml").string()});
  EXPECT_EQ(result.err.find("failed to"), std::string::npos) << result.err;
  // On either side of the subcommand name, --no-config wins over --config.
  result = run({"--config", "missing.toml", "format", "--no-config", "x.jl"});
  EXPECT_EQ(result.err.find("failed to"), std::string::npos) << result.err;
}

TEST_F(ConfigRoads, AMissingFileIsAReadError) {
  // x.jl is not created in this test: the configuration error has to come before any look at the
  // inputs.
  CliRun result = run({"--config", "nope.toml", "format", "x.jl"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "error: failed to read nope.toml: No such file or directory\n");

  std::string missing = (root_ / "missing.toml").string();
  result = run({"lint", "x.jl"}, {"QUELM_CONFIG=" + missing});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "error: failed to read " + missing + ": No such file or directory\n");
}

TEST_F(ConfigRoads, WarningsArePrintedFirstEvenUnderQuiet) {
  write("repo/quelm.toml", "[format]\nline_width = 80\nline-width = 100\n[julia]\nversion = \"1.x\"\n");
  CliRun result = run({"--quiet", "format", "x.jl"});
  EXPECT_TRUE(
      result.err.starts_with("warning: `line_width` in [format] is deprecated; use `line-width`\n"
                             "warning: `version` in [julia] is not a valid Julia version: `1.x`\n"))
      << result.err;
  // The first warning takes 66 bytes, so the second starts at offset 66. A search from 100 begins
  // inside the second line and finds only a third warning, if there is one.
  EXPECT_EQ(result.err.find("warning:", 100), std::string::npos) << result.err;
}

}  // namespace
