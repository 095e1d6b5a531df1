// Flags `@test isa(value, Type)`, which reads better as the infix test:
//
//   using Test
//   @test isa(result, AbstractVector)   # reported, `result isa AbstractVector`
//   @test isa(a + b, Number)            # reported, `(a + b) isa Number`

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/readability/operand_text.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/rule_support.hpp"
#include "linter/rules/test_context.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "test-isa-call";

// The visit starts at the macro call, though the diagnostic and the fix cover just the `isa` call
// inside it.
constexpr std::array KINDS = {SyntaxKind::MACRO_CALL};

constexpr std::array EXAMPLES = {
    RuleExample{"Use Julia's comparison spelling in a Test assertion:",
                "using Test\n@test isa(result, AbstractVector)\n"},
};

// Works in two stages: a look at the raw tree discards macro calls that do not hold an `isa` call,
// then the lookup that takes the lint context decides whether the assertion counts.
class TestIsaCall final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag `@test isa(value, Type)` and prefer `@test value isa Type`. The rule only matches the real "
           "`Test.@test` macro after a visible, file-local Test load. It reports a safe fix that reuses both "
           "arguments' source text and adds parentheses when an operand would otherwise rebind. The fix is "
           "withheld when it would discard a comment outside the retained arguments.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // The one fix this rule attaches is safe, so no unsafe offer is declared.
  FixOffer fix_offer() const override { return FixOffer::Safe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    // Found from the node alone, without the context, so it is a candidate and no proof that the
    // macro is Test's. It may be null, which has to be tested before its kind is read.
    const tree::GreenNode* candidate = asserted_candidate(element.as_node());
    if (candidate == nullptr || syntax::syntax_kind_from_raw(candidate->kind) != SyntaxKind::CALL_EXPR ||
        callee_name(*candidate) != "isa")
      return;
    // Starts again from the macro node and yields a typed expression. The candidate above serves
    // as a filter and is not used further.
    std::optional<syntax::Expr> asserted = asserted_test_expression(element.as_node(), context);
    if (!asserted || !asserted->is<syntax::CallExpr>()) return;
    // The callee is matched by name only.
    std::optional<MatchedCall> isa = match_call(asserted->syntax(), "isa", 2);
    // The match asks for two arguments, and the positional reads below rely on it having
    // succeeded.
    if (!isa) return;
    // These references point into `isa`, which lives to the end of the function.
    const SyntaxNode& call = isa->call.syntax();
    const syntax::Expr& value = isa->positional[0];
    const syntax::Expr& type = isa->positional[1];
    std::string_view text = context.text();
    // Each operand is parenthesized on its own: `isa(a + b, Number)` becomes `(a + b) isa Number`,
    // with `Number` left bare.
    std::string replacement = fmt::format("{} isa {}", isa_operand_text(value, source_text(text, value.syntax())),
                                          isa_operand_text(type, source_text(text, type.syntax())));
    // The replacement is quoted in a one-line message, so an argument with a line break gets a
    // fixed wording instead. This must precede the move into the fix.
    std::string body = replacement.find('\n') == std::string::npos
                           ? fmt::format("write `{}` instead of calling `isa`", replacement)
                           : std::string("write `value isa Type` instead of calling `isa`");
    Diagnostic diagnostic = Diagnostic::make(ID, call.range().start, call.range().end, std::move(body));
    // The value is listed before the type, as they stand in the call. Everything else in the call
    // is discarded: the name `isa`, its parentheses and the comma.
    const std::array kept = {
        rewrite::KeptRange{value.syntax().range().start, value.syntax().range().end},
        rewrite::KeptRange{type.syntax().range().start, type.syntax().range().end},
    };
    // In `isa(x, #= note =# Int)` the comment lies between the arguments and would vanish, so the
    // finding is reported without a fix.
    if (!rewrite::has_comment_outside(call, kept)) {
      diagnostic.fixes.push_back(Fix{"Rewrite as an `isa` comparison", std::move(replacement), call.range().start,
                                     call.range().end, Applicability::Safe});
    }
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

// Gives access to the class, which the unnamed namespace hides from other translation units.
std::unique_ptr<const Rule> test_isa_call_rule() { return std::make_unique<TestIsaCall>(); }

}  // namespace quelm::linter::rules
