// The projection over real code: every construct of a valid file has a
// projection, and every file, valid or cut short, gives one balanced
// s-expression.

#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "sexpr/projector.hpp"
#include "sexpr/sexpr.hpp"
#include "support/corpus_files.hpp"
#include "support/sexpr_shape.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

using namespace quelm::testing;

// Each entry starts with a space, so the result can follow a word directly: "unsupported ARG x2".
// An empty map gives an empty string.
std::string describe(const std::map<std::string, size_t>& kinds) {
  std::string out;
  for (const auto& [kind, count] : kinds) out += " " + kind + " x" + std::to_string(count);
  return out;
}

}  // namespace

// Checks the checker itself, because the corpus tests below rely on its verdict.
TEST(CorpusSexpr, CheckerSkipsAtomsThatHoldParentheses) {
  std::set<std::string> vars = {"a) (b", "@x(y"};
  EXPECT_TRUE(shape_of("(toplevel (string \"a)\\\"(\") (char ')') (var a) (b) (var @x(y (error-t)))", vars).balanced);
  // The content of var"a (b": balanced only when the content is known.
  EXPECT_TRUE(shape_of("(toplevel (var a (b))", {"a (b"}).balanced);
  // The same text as above, but without the known content the parenthesis in `a (b` counts as an
  // opening one: three are opened and two closed.
  EXPECT_FALSE(shape_of("(toplevel (var a (b))", {}).balanced);
  // A second expression after the first has closed is a failure even though the parentheses pair
  // up.
  EXPECT_FALSE(shape_of("(toplevel x) (y)", {}).balanced);
  EXPECT_FALSE(shape_of("(toplevel (x)", {}).balanced);
  EXPECT_EQ(shape_of("(toplevel (unsupported ARG) (unsupported ARG))", {}).unsupported.at("ARG"), 2u);
}

// Only files that parse without errors count here. Each file's unsupported kinds are reported on
// their own, then summed, so the last message shows which kinds matter most over the whole corpus.
TEST(CorpusSexpr, ValidFilesProjectEveryConstruct) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  std::map<std::string, size_t> unsupported_total;
  for (const CorpusFile& file : files) {
    ParseResult result = parse_source(file.text);
    if (!result.errors.empty()) continue;
    Shape shape = shape_of(sexpr::to_sexpr(result.root, result.errors), var_contents(result.root));
    EXPECT_TRUE(shape.balanced) << file.path << ": " << shape.problem;
    if (!shape.unsupported.empty()) ADD_FAILURE() << file.path << ": unsupported" << describe(shape.unsupported);
    for (const auto& [kind, count] : shape.unsupported) unsupported_total[kind] += count;
  }
  EXPECT_TRUE(unsupported_total.empty()) << "unsupported over the corpus:" << describe(unsupported_total);
}

TEST(CorpusSexpr, TruncatedFilesGiveOneBalancedExpression) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  // A fixed seed gives the same cuts on every run over the same corpus, so a failure can be
  // repeated.
  std::mt19937 rng(11);
  for (const CorpusFile& file : files) {
    // An empty text would make the remainder below a division by zero.
    if (file.text.empty()) continue;
    for (int cut = 0; cut < 20; ++cut) {
      // The length is between 0 and size - 1, so the file is never whole and the prefix may be
      // empty. It counts bytes, so a cut can fall inside a multi-byte character.
      std::string prefix = file.text.substr(0, rng() % file.text.size());
      ParseResult result = parse_source(prefix);
      Shape shape = shape_of(sexpr::to_sexpr(result.root, result.errors), var_contents(result.root));
      ASSERT_TRUE(shape.balanced) << file.path << " cut at " << prefix.size() << ": " << shape.problem;
    }
  }
}
