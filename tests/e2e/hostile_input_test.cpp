// `format` on hostile input ends, without a crash or a stack overflow, both
// on standard input and on a file (formatted on the pool's threads), at the
// usual width, at the widest one and at width 0. Timings live in
// bench/bench_format.

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/temp_tree.hpp"

namespace {

constexpr size_t N = 100'000;

// Under the sanitizers the program runs several times slower, and the sizes
// of the last two tests would take minutes; the nested inputs cover the same
// code there.
#ifdef __SANITIZE_ADDRESS__
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

std::string repeated(std::string_view piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

struct Hostile {
  const char* name;
  std::string text;
};

std::vector<Hostile> hostile_inputs() {
  return {
      {"nested brackets", repeated("[", N) + "x" + repeated("]", N) + "\n"},
      {"nested calls", repeated("f(", N) + "x" + repeated(")", N) + "\n"},
      {"nested tuples", repeated("(a, ", N) + "x" + repeated(")", N) + "\n"},
      {"nested blocks", repeated("begin ", N) + "x" + repeated(" end", N) + "\n"},
      {"right-associative chain", repeated("a = ", N) + "b\n"},
      {"left-associative chain", repeated("a - ", N) + "a\n"},
  };
}

void expect_piped_formatting_ends(const Hostile& input, const char* width) {
  CliRun run = run_quelm({"--no-config", "format", "--line-width", width, "-"}, input.text);
  EXPECT_EQ(run.status, 0) << input.name << " at " << width << ": " << run.err;
  EXPECT_FALSE(run.out.empty()) << input.name << " at " << width;
}

void expect_file_check_ends(const Hostile& input, const char* width) {
  quelm::testing::TempTree folder;
  folder.file("input.jl", input.text);
  CliRun run = run_quelm({"--no-config", "format", "--check", "-q", "--line-width", width, "input.jl"}, "",
                         folder.root().string());
  // 1: the file would be reformatted; anything else is a failure.
  EXPECT_TRUE(run.status == 0 || run.status == 1) << input.name << " at " << width << ": " << run.err;
}

TEST(HostileInput, FormattingEndsOnStandardInputAndOnFiles) {
  for (const Hostile& input : hostile_inputs()) {
    for (const char* width : {"92", "4294967295", "0"}) {
      expect_piped_formatting_ends(input, width);
      expect_file_check_ends(input, width);
    }
  }
}

// Each run takes seconds: one piped, one on a file.
TEST(HostileInput, ATenMegabyteLineEndsAtTheWidestAndTheUsualWidth) {
  if (SANITIZED) GTEST_SKIP() << "too slow under the sanitizers";
  std::string line;
  for (size_t i = 0; line.size() < 10'000'000; ++i)
    line.append("x").append(std::to_string(i % 1000)).append(" = f(a, b[i] + 2.5) * c; ");
  Hostile input{"one line of 10 MB", line + "\n"};
  expect_piped_formatting_ends(input, "4294967295");
  expect_file_check_ends(input, "92");
}

TEST(HostileInput, FiftyMegabytesOfFormattedCodeStayAsTheyAre) {
  if (SANITIZED) GTEST_SKIP() << "too slow under the sanitizers";
  constexpr std::string_view CODE = R"jl(function f(x::Vector{T}, y = 2; k...) where {T <: Real}
    s = zero(T)
    for (i, v) in enumerate(x)
        s += v^2 / i
    end
    z = [a * b for a in x, b in 1:y if a > 0]
    return s > 0 ? (s, z, [1 2; 3 4]) : nothing
end
const TABLE = Dict("a" => 1, 'b' => 2.5e3, :c => 0x1f)
)jl";
  std::string text = repeated(CODE, 50'000'000 / CODE.size() + 1);
  CliRun run = run_quelm({"--no-config", "format", "-"}, text);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, text);
}

}  // namespace
