#include <string>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "formatter/verify/verify_format.hpp"

namespace quelm::format {
namespace {

// The verdict on `output` as the formatting of `input`: "ok" or the failure's text.
std::string verdict(std::string_view input, std::string_view output) {
  Expected<VerifiedInput, VerifyError> verified = verify_input(input);
  if (!verified) return verify_error_message(verified.error());
  // As the safe mode does: what is compared must not need the input's tree.
  release_tree(*verified);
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

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The projection of `a - a - ... - last`, which nests once per operator.
std::string chain_projection(size_t levels, std::string_view last) {
  return "(toplevel " + repeated("(call-i ", levels) + std::string(last) + repeated(" - a)", levels) + ")";
}

// Reading projections back, canonicalising, comparing and collecting take no
// stack per level: twenty thousand levels of recursion would not fit in a
// stack of 256 KB.
TEST(CompareOutput, ComparesDeepProjections) {
  bool rewritten_agree = false, changed_agree = true;
  size_t atoms = 0;
  Thread deep(
      "deep",
      [&] {
        std::optional<VerifyProjection> input = VerifyProjection::from_text(chain_projection(100'000, "1E5"));
        rewritten_agree = projections_agree(*input, *VerifyProjection::from_text(chain_projection(100'000, "1.0e5")));
        changed_agree = projections_agree(*input, *VerifyProjection::from_text(chain_projection(100'000, "1.5")));
        std::string source = repeated("a - ", 20'000) + "'x'";
        atoms = collect_source_facts(syntax::parse_source(source).root, source).atoms.size();
      },
      size_t{256} << 10);
  deep.join();
  EXPECT_TRUE(rewritten_agree);
  EXPECT_FALSE(changed_agree);
  EXPECT_EQ(atoms, 1u);
}

}  // namespace
}  // namespace quelm::format
