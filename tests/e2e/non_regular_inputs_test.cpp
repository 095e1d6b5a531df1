// Paths that name no regular file (a device such as /dev/zero, a FIFO, a
// folder) where one is expected: `parse`, a configuration file and an
// `include` refuse them at once with a message that says what they are,
// without reading gigabytes or waiting for a writer. Each run is bounded, so
// that a hang ends as a failure instead of stalling the suite.

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/temp_tree.hpp"

namespace {

// Far more than any of these runs takes; reached only by a hang.
constexpr unsigned BOUND_SECONDS = 120;

class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.folder(".git");
    tree_.folder("home");
    tree_.file("x.jl", "x = 1\n");
    fifo_ = (tree_ / "pipe.jl").string();
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
  }

  CliRun run(const std::vector<std::string>& args, const std::string& quelm_config = "") {
    // No configuration of the user running the tests may leak in.
    std::vector<std::string> env = {"HOME=" + (tree_ / "home").string(),
                                    "XDG_CONFIG_HOME=", "APPDATA=", "QUELM_CONFIG=" + quelm_config};
    return run_quelm_bounded(BOUND_SECONDS, args, tree_.root().string(), env);
  }

  quelm::testing::TempTree tree_;
  std::string fifo_;
};

TEST_F(SpecialFiles, ParseRefusesWhatIsNeitherAFileNorAFolder) {
  for (const std::string& path : {std::string("/dev/zero"), fifo_}) {
    CliRun result = run({"parse", path});
    EXPECT_EQ(result.status, 1) << path;
    EXPECT_EQ(result.out, "") << path;
    EXPECT_EQ(result.err, "error: failed to read " + path + ": not a file or directory\n") << path;
  }
  // `-` is standard input still (empty here).
  CliRun piped = run({"parse", "-"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "ROOT@0..0\n");
}

TEST_F(SpecialFiles, AConfigurationFileMustBeARegularFile) {
  struct Case {
    std::vector<std::string> args;
    std::string quelm_config;
    std::string named;
  };
  const Case cases[] = {
      {{"--config", "/dev/zero", "format", "x.jl"}, "", "/dev/zero"},
      {{"--config", fifo_, "lint", "x.jl"}, "", fifo_},
      {{"format", "--check", "x.jl"}, fifo_, fifo_},
      {{"lint", "x.jl"}, "/dev/zero", "/dev/zero"},
      {{"debug", "format", "x.jl"}, (tree_ / "home").string(), (tree_ / "home").string()},
  };
  for (const Case& c : cases) {
    CliRun result = run(c.args, c.quelm_config);
    EXPECT_EQ(result.status, 1) << c.args[0] << " " << c.named;
    EXPECT_EQ(result.err, "error: failed to read " + c.named + ": not a regular file\n") << c.args[0];
  }
}

TEST_F(SpecialFiles, AnIncludeOfWhatIsNoRegularFileSaysSo) {
  tree_.folder("sub");
  tree_.file("main.jl", "include(\"pipe.jl\")\ninclude(\"/dev/zero\")\ninclude(\"sub\")\ninclude(\"gone.jl\")\n");
  CliRun result = run({"--no-config", "lint", "--output", "concise", "main.jl"});
  EXPECT_EQ(result.status, 1);
  const std::string expected =
      "main.jl:1:9: error[missing-include-file] included file \"pipe.jl\" is not a regular file\n"
      "main.jl:2:9: error[missing-include-file] included file \"/dev/zero\" is not a regular file\n"
      "main.jl:3:9: error[missing-include-file] included file \"sub\" is not a regular file\n"
      "main.jl:4:9: error[missing-include-file] included file \"gone.jl\" does not exist\n";
  EXPECT_TRUE(result.err.starts_with(expected)) << result.err;
}

}  // namespace
