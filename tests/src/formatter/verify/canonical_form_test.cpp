/*
 * Checks how two spellings of one program are brought to a common form before they are compared.
 * Float atoms are read to a value tagged with its width, and projections are parsed into a tree
 * whose flags, braces and joined statements are rewritten. The helpers run text to projection to
 * tree and back to text, so that expected trees can stand in the tables as strings. The last test
 * compares projections in pairs, also where unbalanced parentheses leave just the token texts to
 * go by.
 */
#include <string>

#include <gtest/gtest.h>

#include "formatter/verify/canonical_float.hpp"
#include "formatter/verify/verify_projection.hpp"

namespace quelm::format {
namespace {

// The second column also selects what is checked: `42` paired with itself expects the verdict
// Unchanged, "" expects NotFinite, and other texts are compared with the result's text. `1f39`
// belongs to the overflows because the largest 32-bit float is about 3.4e38, though 64 bits would
// hold it.
struct FloatCase {
  const char* atom;
  const char* canonical;  // the atom itself when unchanged; "" when not finite
};

// clang-format off
const FloatCase FLOAT_CASES[] = {
  {"1E5", "float64:100000"},       {"1.0e5", "float64:100000"},  {"100000.0", "float64:100000"},
  {".5", "float64:0.5"},           {"0.5", "float64:0.5"},       {"1.", "float64:1"},
  {"1f0", "float32:1"},            {"1.0f0", "float32:1"},       {"0.1f0", "float32:0.1"},
  {"0.1", "float64:0.1"},          {"1e+5", "float64:100000"},   {"2.5e\u22123", "float64:0.0025"},
  {"-1.5", "float64:-1.5"},        {"\u22121.5", "float64:-1.5"}, {"+2.5", "float64:2.5"},
  {"-0.0", "float64:-0"},          {"1e-400", "float64:0"},      {"1F-50", "float32:0"},
  // Not decimal floats: compared as written.
  {"42", "42"},                    {"-7", "-7"},                 {"1_000.0", "1_000.0"},
  {"0x1p3", "0x1p3"},              {"1e", "1e"},                 {"e5", "e5"},
  {".", "."},                      {"1.2.3", "1.2.3"},           {"1e5x", "1e5x"},
  {"1.5\u2212", "1.5\u2212"},      {"x1.5", "x1.5"},             {"-", "-"},
  // Overflow.
  {"1e999", ""},                   {"-1e999", ""},               {"1f39", ""},
  {"0.000001e315", ""},
};
// clang-format on

TEST(CanonicalFloat, ComparesDecimalFloatsByValue) {
  for (const FloatCase& c : FLOAT_CASES) {
    CanonicalFloat result = canonical_float_atom(c.atom);
    std::string expected = c.canonical;
    // Tested before the comparison with the atom, as "" is a marker here and not a text the reader
    // should return.
    if (expected.empty())
      EXPECT_EQ(result.verdict, FloatAtomVerdict::NotFinite) << c.atom;
    else if (expected == c.atom)
      EXPECT_EQ(result.verdict, FloatAtomVerdict::Unchanged) << c.atom;
    else
      EXPECT_EQ(result.text, expected) << c.atom;
  }
}

// The tree written back as text.
std::string sexpr_text(const SExpr& tree, uint32_t id) {
  // Recurses once per nested list, which suits the shallow trees of the table; `id` must be an
  // index into `tree.nodes`.
  const SExprNode& node = tree.nodes[id];
  if (!node.is_list()) return std::string(node.atom);
  std::string out = "(";
  for (uint32_t child : tree.children(id)) {
    // The opening parenthesis alone makes the size 1, so the first child gets no space before it:
    // `(a b)`, not `( a b)`.
    if (out.size() > 1) out += ' ';
    out += sexpr_text(tree, child);
  }
  out += ')';
  return out;
}

// "none" when not projectable, "invalid" when not one s-expression.
std::string canonical_text(std::string_view projection_text) {
  // The two steps fail for different reasons. `(toplevel (call f 1e999))` is refused here for its
  // overflow, while the same text short of one ")" passes and fails at the tree below.
  std::optional<VerifyProjection> projection = VerifyProjection::from_text(projection_text);
  if (!projection) return "none";
  std::optional<SExpr> tree = projection->canonical_tree();
  if (!tree) return "invalid";
  return sexpr_text(*tree, tree->root);
}

struct TreeCase {
  const char* projection;
  const char* canonical;
};

// clang-format off
const TreeCase TREE_CASES[] = {
  {"(toplevel (= x 1E5))", "(toplevel (= x float64:100000))"},
  {"(toplevel (call-, f a) (tuple-p-, a b))", "(toplevel (call f a) (tuple-p a b))"},
  {"(tuple a-,)", "(tuple a-,)"},
  // The source text inside var and char lists is no number.
  {"(toplevel (var 1.5) (char 1.5) (var (a 1e999)))", "(toplevel (var 1.5) (char 1.5) (var (a 1e999)))"},
  // Braces around one type parameter of `where`, past the constrained expression.
  {"(where x (braces T) (braces (<: S T)))", "(where x T (<: S T))"},
  {"(where (braces x) (braces T U) (braces (bracescat T)))", "(where (braces x) (braces T U) (braces (bracescat T)))"},
  {"(call (where x (braces T)))", "(call (where x T))"},
  // Statements joined by ";" at the top level only.
  {"(toplevel (toplevel-; a b) c (toplevel-; d))", "(toplevel a b c d)"},
  {"(toplevel (block (toplevel-; a b)) (toplevel-; (toplevel-; c)))",
   "(toplevel (block (toplevel-; a b)) (toplevel-; c))"},
  {"(block (toplevel-; a b))", "(block (toplevel-; a b))"},
  // Not projectable.
  {"(toplevel (unsupported FOR_BINDING))", "none"},
  {"(toplevel (call (unsupported-, ARG)) 1.5)", "(toplevel (call (unsupported ARG)) float64:1.5)"},
  {"(toplevel (call f 1e999))", "none"},
  // Not one s-expression: no tree, and no float reading either.
  {"(toplevel (call f 1e999)", "invalid"},
  {"a b", "invalid"},
  {")", "invalid"},
  {"", "invalid"},
  {"1e5", "float64:100000"},
};
// clang-format on

TEST(CanonicalTree, BringsTheFormattersRewritesToOneForm) {
  for (const TreeCase& c : TREE_CASES) EXPECT_EQ(canonical_text(c.projection), c.canonical) << c.projection;
}

// Both texts must be ones `from_text` accepts, since the results are dereferenced unchecked; a
// missing ")" is fine, an overflowing float in a balanced text is not.
bool agree(std::string_view a, std::string_view b) {
  return projections_agree(*VerifyProjection::from_text(a), *VerifyProjection::from_text(b));
}

TEST(CanonicalTree, EqualTokenTextsAgreeEvenWithoutATree) {
  EXPECT_EQ(VerifyProjection::from_text("(call-,  f\n(a b)")->token_text(), "( call f ( a b )");
  EXPECT_TRUE(agree("(call-, f (a b)", "(call f\n(a  b)"));
  EXPECT_FALSE(agree("(call f (a b)", "(call f (a c)"));
  // The same two floats disagree here and agree once the list is closed: only with a tree are both
  // read as float64:100000.
  EXPECT_FALSE(agree("(toplevel 1E5", "(toplevel 1.0e5"));
  EXPECT_TRUE(agree("(toplevel 1E5)", "(toplevel 1.0e5)"));
  EXPECT_FALSE(agree("(toplevel 1E5)", "(toplevel 1E5 )x"));
}

}  // namespace
}  // namespace quelm::format
