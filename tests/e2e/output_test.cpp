// Writes that fail, end to end: a full device is an error like any other,
// while a reader that stops reading ends the run quietly, as with `cat`.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/temp_tree.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* FULL_ERROR = "error: failed to write to standard output: No space left on device\n";

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class Output : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) { return folder_.file(name, text).string(); }

  quelm::testing::TempTree folder_;
};

TEST_F(Output, AFullDeviceIsAnErrorForEveryOutput) {
  std::string file = write("a.jl", "x = 1\n");
  const std::vector<std::string> cases[] = {
      {"--version"},
      {"--help"},
      {"-h"},
      {"help", "parse"},
      {"parse", "--help"},
      {"parse", file},
      {"parse", "--to", "sexpr", file},
  };
  for (const std::vector<std::string>& args : cases) {
    CliRun run = run_writing_to("/dev/full", args);
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_EQ(run.err, FULL_ERROR) << args[0];
  }
}

// A chain of 20,000 left-associative operators nests 20,000 deep: its dump
// is gigabytes. It goes out as it is made, so the first line comes at once,
// and the run ends when its reader goes away, without an error line.
TEST_F(Output, AReaderThatStopsEndsTheRunQuietly) {
  std::string file = write("chain.jl", repeated("a - ", 20000) + "a\n");
  CliRun run = run_into_short_reader({"parse", file}, 10);
  EXPECT_EQ(run.out, "ROOT@0..80");
  EXPECT_EQ(run.status, 141);
  EXPECT_EQ(run.err, "");
}

// The dump of a deep chain is far larger than the tree; memory stays that
// of the tree.
TEST_F(Output, TheDumpIsNotHeldInMemory) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's quarantine keeps freed blocks, so the peak says nothing
  // about what the program holds; the Release run checks it.
  GTEST_SKIP() << "peak memory is not meaningful under AddressSanitizer";
#endif
  std::string file = write("chain.jl", repeated("a - ", 4000) + "a\n");
  CliRun run = run_writing_to("/dev/null", {"parse", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_LT(run.peak_kb, 64 * 1024) << "the dump of this file is about 100 MB";
}

}  // namespace
