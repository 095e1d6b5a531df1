// `quelm parse --to sexpr` writes a deep tree whole, with status 0.

#include <string>

#include <gtest/gtest.h>

#include "cli_runner.hpp"

namespace {

// Builds a very long field chain and its expected projection from repeated pieces, then compares
// the two in full.
std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(DeepProjection, FieldChainOfTwentyThousandIsWrittenWhole) {
  constexpr size_t LEVELS = 20'000;
  CliRun run = run_quelm({"parse", "--to", "sexpr"}, std::string("a").append(repeated(".b", LEVELS)).append("\n"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // With two levels, `a.b.b` gives `(toplevel (. (. a b) b))`: openings first, then `a`, then the
  // closings.
  std::string expected = std::string("(toplevel ").append(repeated("(. ", LEVELS)).append("a");
  expected.append(repeated(" b)", LEVELS)).append(")\n");
  EXPECT_TRUE(run.out == expected) << run.out.substr(0, 200);
}
