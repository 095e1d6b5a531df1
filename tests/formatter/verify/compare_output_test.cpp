#include <string>

#include <gtest/gtest.h>

#include "formatter/verify/verify_format.hpp"

namespace quelm::format {
namespace {

// The verdict on `output` as the formatting of `input`: "ok" or the failure's text.
std::string verdict(std::string_view input, std::string_view output) {
  Expected<VerifiedInput, VerifyError> verified = verify_input(input);
  if (!verified) return verify_error_message(verified.error());
  std::optional<VerifyError> failure = compare_output(*verified, output);
  return failure ? verify_error_message(*failure) : "ok";
}

const std::string CHANGED = "formatted output changed the parsed program";
const std::string COMMENTS = "formatted output changed comments";

TEST(CompareOutput, RefusesInputsItCannotCompare) {
  EXPECT_EQ(verdict("begin f(", "begin f() end"),
            "input does not parse cleanly: [7..7]: unterminated argument list (and 1 more)");
  EXPECT_EQ(verdict("f(", "f()"), "input does not parse cleanly: [1..1]: unterminated argument list");
  // A string macro's number suffix is no literal the parser reads, so nothing
  // caught its overflow. No clean parse projects as (unsupported ...): that
  // rule is covered on projection texts.
  EXPECT_EQ(verdict("x\"a\"1e999", "x\"a\"1e999"), "input contains syntax the verifier cannot project");
}

TEST(CompareOutput, RefusesOutputsItCannotCompare) {
  EXPECT_EQ(verdict("f(x)", "f(x"), "formatted output does not parse cleanly: [1..1]: unterminated argument list");
  EXPECT_EQ(verdict("x\"a\"1e5", "x\"a\"1e999"), "formatted output contains syntax the verifier cannot project");
}

struct OutputCase {
  const char* input;
  const char* output;
  const std::string& verdict;
};

const std::string OK = "ok";

// clang-format off
const OutputCase OUTPUT_CASES[] = {
  // The formatter's rewrites.
  {"x = 1E5", "x = 1.0e5", OK},
  {"x = .5", "x = 0.5", OK},
  {"x = 1f0", "x = 1.0f0", OK},
  {"x = 0x1", "x = 0x01", OK},
  {"f(a,)", "f(a)", OK},
  {"(a, b)", "(a, b,)", OK},
  {"x where {T}", "x where T", OK},
  {"f(x::T) where {T}", "f(x::T) where T", OK},
  {"a; b", "a\nb", OK},
  {"x # note  \t\n", "x # note\n", OK},
  {"#= a\r\nb =#\r\nx\r\n", "#= a\nb =#\nx\n", OK},
  // Changed programs.
  {"a + b", "a - b", CHANGED},
  {"x = 1.5", "x = 1.25", CHANGED},
  {"x = 1f0", "x = 1.0", CHANGED},
  {"(a, b)", "(a, b, c)", CHANGED},
  {"x where {T, S}", "x where T", CHANGED},
  {"begin a; b end", "begin\n    a\nend\nb", CHANGED},
  {"'A'", "'\\x41'", CHANGED},
  {"var\"a b\"", "var\"a  b\"", CHANGED},
  {"var\"a\"", "a", CHANGED},
  // Changed comments.
  {"x # a", "x # b", COMMENTS},
  {"# a\n# b\nx", "# b\n# a\nx", COMMENTS},
  {"# a\n# b\nx", "# a\nx", COMMENTS},
  {"x #= a =#", "x # a", COMMENTS},
  {"x #= a  =#", "x #= a =#", COMMENTS},
};
// clang-format on

TEST(CompareOutput, KeepsRewritesAndCatchesChanges) {
  for (const OutputCase& c : OUTPUT_CASES) EXPECT_EQ(verdict(c.input, c.output), c.verdict) << c.input;
}

std::string chain(size_t operands, std::string_view last) {
  std::string out;
  for (size_t i = 1; i < operands; ++i) out += "a - ";
  out += last;
  return out;
}

// The projection of a long chain nests once per operator.
TEST(CompareOutput, ComparesDeepProjections) {
  std::string deep = chain(20'000, "a");
  EXPECT_EQ(verdict(deep, deep), OK);
  EXPECT_EQ(verdict(deep, chain(20'000, "1.0")), CHANGED);
}

}  // namespace
}  // namespace quelm::format
