/*
 * Decides from syntax, plus a lookup of the callee for calls, whether an expression is known to
 * give a `Bool`. gives_bool switches on the node kind, looks through parentheses by calling
 * itself, and hands operators, chains and calls to small helpers. The context is used only for
 * calls, where a name from the sorted predicate table must also resolve to Base. A false answer
 * means "not known", not "gives something else", so callers may act on true only.
 */
#include "linter/rules/readability/bool_valued.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "linter/rules/name_tests.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::Expr;
using syntax::SyntaxKind;

// Base's predicates: functions that answer a `Bool` for every argument
// their methods in Base take. Sorted, for the binary search.
constexpr auto BASE_PREDICATES = std::to_array<std::string_view>({
    "all",        "any",          "applicable",      "contains",    "endswith",       "eof",         "hasfield",
    "haskey",     "hasmethod",    "hasproperty",     "in",          "isabstracttype", "isapprox",    "isascii",
    "isassigned", "isbits",       "isbitstype",      "iscntrl",     "isconcretetype", "isdefined",   "isdigit",
    "isdir",      "isdisjoint",   "isempty",         "isequal",     "iseven",         "isfile",      "isfinite",
    "isinf",      "isinteger",    "isinteractive",   "isless",      "isletter",       "islink",      "islowercase",
    "ismissing",  "ismutable",    "isnan",           "isnothing",   "isnumeric",      "isodd",       "isone",
    "isopen",     "ispath",       "isprimitivetype", "isprint",     "ispunct",        "isreadable",  "isready",
    "isreal",     "issetequal",   "issorted",        "isspace",     "isstructtype",   "issubnormal", "issubset",
    "istaskdone", "istaskfailed", "istaskstarted",   "isuppercase", "isvalid",        "iswritable",  "isxdigit",
    "iszero",     "occursin",     "signbit",         "startswith",
});
// binary_search needs this order: with a name out of place, lookups could miss entries without any
// error, so the build stops instead.
static_assert(std::ranges::is_sorted(BASE_PREDICATES));

bool is_base_predicate_name(std::string_view name) { return std::ranges::binary_search(BASE_PREDICATES, name); }

// An operator that broadcasts (`.==`, `.&&`) gives a container, not a Bool.
bool is_dotted(const syntax::OperatorToken& op) { return op.syntax().text().starts_with('.'); }

// The short-circuit operators are accepted by kind alone, without a look at their operands.
// Comparisons must also pass the dot test, so `a == b` is accepted and `a .== b` is not.
bool is_bool_operator(const syntax::SyntaxNode& binary) {
  std::optional<SyntaxKind> kind = operator_kind(binary);
  if (kind == SyntaxKind::AND_AND || kind == SyntaxKind::OR_OR) return true;
  if (!syntax::is_comparison_operator(binary)) return false;
  std::optional<syntax::OperatorToken> op = syntax::operator_token(binary);
  // The node is already known to be a comparison here, so one without a readable operator token
  // still counts; only a visible leading dot rules it out.
  return !op || !is_dotted(*op);
}

// `a < b <= c`: every link a comparison that does not broadcast.
bool is_plain_chain(const syntax::SyntaxNode& chain) {
  if (chain.kind() != SyntaxKind::COMPARISON_EXPR) return false;
  for (const syntax::SyntaxElement& child : chain.children_with_tokens()) {
    // One broadcasting link spoils the chain: in `a < b .<= c` the `<` passes and the `.<=`
    // returns false. Testing the token kind first keeps tokens that are not operators, such as
    // whitespace, out of the dot test.
    if (child.is_token() && syntax::OperatorToken::accepts(child.kind()) && child.as_token().text().starts_with('.'))
      return false;
  }
  return true;
}

// The table lookup comes first, so the context is asked only about names that could matter. Both
// tests are needed, since a file may define its own `isempty` that returns anything.
bool is_base_predicate_call(const LintContext& context, const syntax::SyntaxNode& call) {
  return is_base_predicate_name(callee_name(call)) && calls_base_function(context, call);
}

}  // namespace

bool gives_bool(const LintContext& context, const Expr& expr) {
  const syntax::SyntaxNode& node = expr.syntax();
  switch (node.kind()) {
    // Nested parentheses unwrap one level per call: `((a < b))` recurses twice and is then judged
    // as a binary expression. Parentheses without an expression inside give false.
    case SyntaxKind::PAREN_EXPR: {
      std::optional<Expr> inner = syntax::child_expr(node);
      return inner && gives_bool(context, *inner);
    }
    // Other literals, such as `1`, hold no Bool token and give false.
    case SyntaxKind::LITERAL: return boolean_literal_token(expr).has_value();
    // A unary form whose operator cannot be read compares unequal to BANG and gives false, as does
    // `-x`.
    case SyntaxKind::UNARY_EXPR: return operator_kind(node) == SyntaxKind::BANG;
    case SyntaxKind::BINARY_EXPR: return is_bool_operator(node);
    case SyntaxKind::COMPARISON_EXPR: return is_plain_chain(node);
    case SyntaxKind::CALL_EXPR: return is_base_predicate_call(context, node);
    default: return false;
  }
}

}  // namespace quelm::linter::rules
