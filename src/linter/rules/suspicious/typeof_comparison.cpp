// Flags `typeof(x) == T` and `typeof(x) != T`, exact-type tests that answer
// false for every subtype of T:
//
//   typeof(x) == Integer   # reported: `typeof` gives the concrete Int64
//
// The unsafe fix rewrites to `x isa T`, widening the test to the subtypes.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/readability/operand_text.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/suspicious/equality_comparison.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::ExprTag;
using syntax::SyntaxKind;

constexpr std::string_view ID = "typeof-comparison";

constexpr std::array KINDS = {SyntaxKind::BINARY_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"`typeof(x) == Integer` is `false` for every integer:", "if typeof(x) == Integer\n    1\nend\n"},
};

// Looks at the operand's shape and callee name only, and a missing operand answers false.
// check_node settles the argument count and whether the name is Base's own once it knows which
// side is the call.
bool is_typeof_call(const std::optional<syntax::Expr>& operand) {
  return operand && operand->is<syntax::CallExpr>() && as_call_to(operand->syntax(), "typeof").has_value();
}

// The view borrows from the context's source text; isa_rewrite_fix formats it into a string of its
// own before building the fix.
std::string_view text_of(const LintContext& context, syntax::TextRange range) {
  return context.text().substr(range.start, range.length());
}

// Builds the replacement from the source text of both operands, with the value always on the left:
// `Int == typeof(x)` becomes `x isa Int`, and `typeof(x) != Int` becomes `!(x isa Int)`. An empty
// result withholds only the fix; check_node still reports the comparison.
std::optional<Fix> isa_rewrite_fix(const EqualityComparison& comparison, const syntax::Expr& value,
                                   const syntax::Expr& type, const LintContext& context) {
  // The value loses the parentheses of the `typeof` call. `typeof(a ? b : c) == T` would turn into
  // `a ? b : c isa T`, where `isa` takes in only `c`.
  if (!stands_bare_beside_isa(value)) return std::nullopt;
  syntax::TextRange whole = comparison.node.range();
  // No kept ranges are passed, so a comment anywhere in the comparison withholds the fix, even one
  // inside an operand.
  if (rewrite::has_comment_outside(comparison.node, {})) return std::nullopt;
  std::string_view value_text = text_of(context, value.syntax().range());
  std::string_view type_text = text_of(context, type.syntax().range());
  // The negated form needs its parentheses, since `!x isa T` parses as `(!x) isa T`.
  std::string content = comparison.negated ? fmt::format("!({} isa {})", value_text, type_text)
                                           : fmt::format("{} isa {}", value_text, type_text);
  // The result can change: `typeof(1) == Integer` is false while `1 isa Integer` is true.
  return Fix{"Rewrite as an `isa` test", std::move(content), whole.start, whole.end, Applicability::Unsafe};
}

class TypeofComparison final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag `typeof(x) == T` / `typeof(x) != T` (in either operand order), which tests for the *exact* type "
           "and so answers `false` for every subtype of `T` — `typeof(x) == Integer` is `false` for every integer, "
           "since `typeof` returns the concrete `Int64`. Use `x isa T`, the subtype test.\n"
           "\n"
           "The already-correct `===` / `!==`, the broadcast `.==` / `.!=`, and a comparison chain are left alone, "
           "as is `typeof(a) == typeof(b)`, which compares two runtime types and has no `isa` spelling. The callee "
           "must be confirmed to be Base's `typeof`, so a local shadow, a qualified `Base.typeof`, or a file whose "
           "imports cannot be resolved reports nothing.\n"
           "\n"
           "The rule reports an unsafe fix rewriting the comparison to `x isa T` (`!(x isa T)` for `!=`): widening "
           "the exact-type test to the subtype tree is the intent, but it is still a change in behavior, and a "
           "caller may genuinely want exact-type identity. The fix is withheld — the finding still stands — when a "
           "comment sits inside the rewritten span, or when `typeof`'s argument binds more loosely than `isa` and "
           "so cannot be spliced in without parentheses.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // Must agree with the applicability that isa_rewrite_fix puts on its fix.
  FixOffer fix_offer() const override { return FixOffer::Unsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  // Narrows by syntax first and asks last whether `typeof` is Base's, so most binary expressions
  // leave at the first test.
  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node() || !has_call_operand(element.as_node(), "typeof")) return;
    std::optional<EqualityComparison> comparison = as_equality_comparison(element);
    // Both operands are dereferenced below, so a comparison lacking either one stops here.
    if (!comparison || !comparison->left || !comparison->right) return;
    bool left_is_call = is_typeof_call(comparison->left);
    // `typeof(a) == typeof(b)` compares two runtime types.
    if (left_is_call == is_typeof_call(comparison->right)) return;
    // Exactly one side is a `typeof` call from here on, so either operand order gives the same
    // pair.
    const syntax::Expr& call_side = left_is_call ? *comparison->left : *comparison->right;
    const syntax::Expr& type_side = left_is_call ? *comparison->right : *comparison->left;
    // Matching with one argument is what allows `positional[0]` to be read for the fix below.
    std::optional<MatchedCall> call = match_call(call_side.syntax(), "typeof", 1);
    if (!call || !calls_base_function(context, call_side.syntax())) return;

    syntax::TextRange range = comparison->node.range();
    Diagnostic diagnostic = Diagnostic::make(
        ID, range.start, range.end,
        comparison->negated ? "`typeof(x) != T` matches only the exact type; use `!(x isa T)`, which includes subtypes"
                            : "`typeof(x) == T` matches only the exact type; use `x isa T`, which includes subtypes");
    if (std::optional<Fix> fix = isa_rewrite_fix(*comparison, call->positional[0], type_side, context)) {
      diagnostic.fixes.push_back(std::move(*fix));
    }
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

// The class is local to this file, so other files obtain the rule through this function, and the
// caller owns the result.
std::unique_ptr<const Rule> typeof_comparison_rule() { return std::make_unique<TypeofComparison>(); }

}  // namespace quelm::linter::rules
