// The projection's case files, tests/data/sexpr: for each source, the
// s-expression as `quelm parse --to sexpr` prints it, and the tree must hold
// the source.

#include "support/golden.hpp"

#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "syntax/parse.hpp"

namespace {

std::vector<quelm::testing::GoldenOutput> sexpr_outputs(std::string_view source) {
  quelm::syntax::ParseResult result = quelm::syntax::parse_source(source);
  EXPECT_TRUE(result.root.text() == source) << "the tree does not hold the source";
  return {{"sexpr", quelm::sexpr::to_sexpr(result.root, result.errors) + "\n"}};
}

[[maybe_unused]] const bool REGISTERED = quelm::testing::register_golden_tests(
    "SexprGolden", std::filesystem::path(QUELM_TEST_DATA) / "sexpr", sexpr_outputs);

}  // namespace
