// Flags a Base reducer over a one-argument broadcast, which builds the
// mapped array only to reduce it away:
//
//   total = sum(abs.(residuals))   # reported; `sum(abs, residuals)` allocates nothing
//
// The fix is unsafe: the two-argument method iterates a scalar where the
// broadcast treats it as a container, and `any`/`all` stop early, so an `f`
// with effects runs a different number of times.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "eager-broadcast";

constexpr std::array KINDS = {SyntaxKind::CALL_EXPR};

// The reducers with an `(f, itr)` method.
constexpr std::array<std::string_view, 7> REDUCERS = {"all", "any", "count", "maximum", "minimum", "prod", "sum"};

constexpr std::array EXAMPLES = {
    RuleExample{"The mapped array is built only to be summed away:", "total = sum(abs.(residuals))\n"},
    RuleExample{"`any` need not test every element:", "if any(isnan.(xs))\n    error(\"bad data\")\nend\n"},
};

// The result views the static table and not the node's text, so it can be held without regard to
// the tree. A callee outside the table gives none, which ends check_node early for unrelated
// calls.
std::optional<std::string_view> reducer_name(const SyntaxNode& call) {
  std::string_view callee = callee_name(call);
  for (std::string_view reducer : REDUCERS) {
    if (callee == reducer) return reducer;
  }
  return std::nullopt;
}

// Builds the advice from the source texts of the function and the container. For `sum(abs.(xs))`
// the pieces are `sum`, `abs` and `xs`, which gives "call `sum(abs, xs)` instead of
// `sum(abs.(xs))`".
std::string message(std::string_view reducer, const SyntaxNode& f, const SyntaxNode& x) {
  std::optional<std::string> f_text = rewrite::node_text(f);
  std::optional<std::string> x_text = rewrite::node_text(x);
  // Both texts are needed to spell the two calls, so if either is absent the message names the
  // reducer alone.
  if (!f_text || !x_text) {
    return fmt::format("pass the function to `{}` instead of broadcasting it, which materializes the broadcast result",
                       reducer);
  }
  return fmt::format("call `{0}({1}, {2})` instead of `{0}({1}.({2}))`, which materializes the broadcast result",
                     reducer, *f_text, *x_text);
}

// Stateless rule: what check_node needs comes in through its arguments, and the views and spans
// handed out by the getters refer to static constants.
class EagerBroadcast final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a Base reducer applied to a broadcast that exists only to be reduced: `sum(abs.(xs))` builds a "
           "whole mapped array and then sums it away, where `sum(abs, xs)` applies `abs` as it reduces and "
           "allocates nothing. The reducers with such an `(f, itr)` method are `all`, `any`, `count`, `maximum`, "
           "`minimum`, `prod`, and `sum`.\n"
           "\n"
           "Only the exact `reducer(f.(x))` shape is flagged. A keyword argument on either call, a second positional "
           "argument, and a fused multi-container broadcast (`hypot.(xs, ys)`) all describe a different call and "
           "are left alone, as is a broadcast *operator* (`any(xs .> 0)`), which names no function to pass. The "
           "reducer must be confirmed to be Base's, so a local shadow, a qualified `Base.sum`, or a file whose "
           "imports cannot be resolved reports nothing.\n"
           "\n"
           "The fix moves the function into the reducer's first argument, but needs `--unsafe-fixes`: broadcasting "
           "treats a scalar as a zero-dimensional container of itself where the two-argument method iterates it, "
           "and `any`/`all` stop at the first decisive element, so a function that prints, mutates, or throws runs "
           "a different number of times. The fix is withheld — the finding still stands — when a comment sits in "
           "the rewritten span.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // This has to agree with the applicability given to the fix in check_node, which is Unsafe as
  // well.
  FixOffer fix_offer() const override { return FixOffer::Unsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  // Narrows the call step by step: a reducer's name, one positional argument, a dotted call there,
  // one argument inside that, and last the origin of the reducer's name. Each step relies on the
  // one before, so the optionals may be dereferenced without further tests.
  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& node = element.as_node();
    std::optional<std::string_view> reducer = reducer_name(node);
    if (!reducer) return;
    // Asking for exactly one positional argument is what makes positional[0] usable below. It also
    // leaves out `sum(abs, xs)`, the form the rule recommends.
    std::optional<MatchedCall> call = match_call(node, *reducer, 1);
    if (!call || !call->positional[0].is<syntax::DotCallExpr>()) return;
    // The count of 1 applies to the broadcast's own arguments: `hypot.(xs, ys)` has two and stops
    // here, as there would be no single container to hand to the reducer.
    std::optional<MatchedDotCall> broadcast = match_dot_call(call->positional[0].syntax(), 1);
    // Names are resolved only after the shape has matched. The test is on the outer call; the
    // broadcast function may be anything, since it is passed along unchanged.
    if (!broadcast || !calls_base_function(context, node)) return;

    const SyntaxNode& f = broadcast->callee.syntax();
    const SyntaxNode& x = broadcast->positional[0].syntax();
    syntax::TextRange range = node.range();
    // The finding covers the whole reducer call, while the fix below replaces just the broadcast
    // inside it.
    Diagnostic diagnostic = Diagnostic::make(ID, range.start, range.end, message(*reducer, f, x));
    // These two pieces are copied into the replacement with their text intact, so a comment within
    // either of them survives the fix.
    const std::array kept = {rewrite::KeptRange{f.range().start, f.range().end},
                             rewrite::KeptRange{x.range().start, x.range().end}};
    // The test looks at the broadcast node and not the whole call. A comment between `sum(` and
    // the broadcast lies outside the replaced range and stays in place, but one between `.(` and
    // the container would be lost.
    if (!rewrite::has_comment_outside(broadcast->node, kept)) {
      syntax::TextRange replaced = broadcast->node.range();
      // In `sum(abs.(residuals))` the text `abs.(residuals)` becomes `abs, residuals`, which
      // yields `sum(abs, residuals)`. The reducer and its parentheses are not touched, so no new
      // function name enters the file and fix_name_is_base is not needed.
      diagnostic.fixes.push_back(Fix{fmt::format("Pass the function as `{}`'s first argument", *reducer),
                                     fmt::format("{}, {}", f.text(), x.text()), replaced.start, replaced.end,
                                     Applicability::Unsafe});
    }
    // Reached with or without a fix, so a comment in the way costs the rewrite but not the
    // finding.
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

std::unique_ptr<const Rule> eager_broadcast_rule() { return std::make_unique<EagerBroadcast>(); }

}  // namespace quelm::linter::rules
