// Flags indexing one end of a freshly sorted copy:
//
//   lowest = sort(scores)[1]      # reported; `minimum(scores)` is one pass
//   highest = sort(scores)[end]   # reported; `maximum(scores)`
//
// The fix is unsafe: `sort` orders `NaN` last, where `minimum` propagates it.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/performance/pattern_sites.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "sorted-extremum";

constexpr std::array KINDS = {SyntaxKind::INDEX_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"Sorting to read the smallest element:", "lowest = sort(scores)[1]\n"},
    RuleExample{"And the largest:", "highest = sort(scores)[end]\n"},
};

// The reducer that one index of a sorted copy stands for: `begin` and `1`
// the smallest, `end` the largest. Any other index needs the order.
std::optional<std::string_view> extremum_of_index(const SyntaxNode& index_expr) {
  // Each failed step ends in none, which check_node takes as "report nothing". The returned names
  // are string literals, so the views stay valid after the syntax nodes are gone.
  std::optional<SyntaxNode> list = syntax::child_arg_list(index_expr);
  if (!list) return std::nullopt;
  SyntaxNode arg = list->first_child();
  // Exactly one index is accepted: an empty `sort(xs)[]` has no first child, and `sort(xs)[1, 2]`
  // has a sibling after the first ARG. Either one means something other than reading one end.
  if (!arg || arg.kind() != SyntaxKind::ARG || arg.next_sibling()) return std::nullopt;
  SyntaxNode index = arg.first_child();
  if (!index) return std::nullopt;
  if (index.kind() == SyntaxKind::BEGIN_MARKER) return "minimum";
  if (index.kind() == SyntaxKind::END_MARKER) return "maximum";
  // The literal is tested after the two markers. For `sort(xs)[2]` all three tests fail and the
  // result is none, so nothing is reported.
  if (is_literal_one(index)) return "minimum";
  return std::nullopt;
}

// Builds the report text, quoting the source where node_text yields it for the whole indexing and
// falling back to a general sentence otherwise.
std::string message(std::string_view extremum, const SyntaxNode& collection, const SyntaxNode& index_expr) {
  std::optional<std::string> indexing = rewrite::node_text(index_expr);
  if (!indexing) {
    return fmt::format("call `{}` instead of indexing a sorted copy, which sorts the whole collection", extremum);
  }
  // For `sort(scores)[1]` this reads: call `minimum(scores)` instead of `sort(scores)[1]`, which
  // sorts the whole collection.
  return fmt::format("call `{}({})` instead of `{}`, which sorts the whole collection", extremum, collection.text(),
                     *indexing);
}

// The rule keeps no state of its own: all that check_node needs comes in through its arguments,
// and its findings go out through `out`.
class SortedExtremum final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  // This text promises the same conditions that check_node tests, so a change to one of them has
  // to be made in both places.
  std::string_view description() const override {
    return "Flag indexing one end of a freshly sorted collection: `sort(xs)[1]` copies and orders every element to "
           "answer what `minimum(xs)` answers in one pass, and `sort(xs)[end]` (like `sort(xs)[begin]` for the "
           "other end) does the same for `maximum(xs)`.\n"
           "\n"
           "Only a plain `sort(x)` at either end is flagged. A `rev`, `by`, or `lt` keyword decides which element "
           "lands where, so the index no longer picks the extremum a reducer would return; any other index "
           "(`sort(xs)[2]`) genuinely needs the order; and `sort!` is a different function. `sort` must be "
           "confirmed to be Base's, so a local shadow or a qualified `Base.sort` reports nothing, and so does an "
           "indexing inside a method of the extremum function itself, which the advice would make call itself.\n"
           "\n"
           "The fix replaces the indexing with the extremum call, but needs `--unsafe-fixes`: sorting orders `NaN` "
           "last, so `sort(xs)[1]` returns the smallest real number where `minimum(xs)` propagates the `NaN`. It is "
           "withheld — the finding still stands — when the file's `minimum`/`maximum` is not Base's, or when a "
           "comment sits in the rewritten span outside the collection.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // Has to agree with the Applicability that check_node puts on its fix.
  FixOffer fix_offer() const override { return FixOffer::Unsafe; }
  // The span points into KINDS, which has static storage, so it outlives the call. check_node
  // relies on this list for its node kind and checks only that the element is a node.
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  // Narrows step by step from the syntax to the names behind it: the shape of the call, which end
  // is read, whether `sort` is Base's, and whether the code sits inside a method of the reducer. A
  // failure at any step returns without a finding.
  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& node = element.as_node();
    std::optional<syntax::Expr> indexed = syntax::child_expr(node);
    if (!indexed || !indexed->is<syntax::CallExpr>()) return;
    // The whole name is compared, so `sort!` drops out here.
    if (callee_name(indexed->syntax()) != "sort") return;
    std::optional<MatchedCall> sort = match_call(indexed->syntax(), "sort", 1);
    if (!sort) return;
    std::optional<std::string_view> extremum = extremum_of_index(node);
    // The index is judged before the callee is resolved, so `sort(xs)[2]` ends here without asking
    // the context about `sort`.
    if (!extremum || !calls_base_function(context, indexed->syntax())) return;
    // Inside a method of `minimum`, a `sort(xs)[1]` may be how that method gets its answer, and
    // following the advice would make it recurse.
    if (inside_method_of(node, *extremum)) return;

    const SyntaxNode& collection = sort->positional[0].syntax();
    syntax::TextRange range = node.range();
    // The finding spans the whole indexing, not just the call. In `lowest = sort(scores)[1]` that
    // is offsets 9 to 24, and the collection inside it is 14 to 20.
    Diagnostic diagnostic = Diagnostic::make(ID, range.start, range.end, message(*extremum, collection, node));
    const std::array kept = {rewrite::KeptRange{collection.range().start, collection.range().end}};
    // Only the collection's text survives the rewrite, so a comment elsewhere in the span, as in
    // `sort(xs)[#= first =# 1]`, would be lost. The replacement name must also mean Base's
    // function at this place.
    if (fix_name_is_base(context, *extremum, node) && !rewrite::has_comment_outside(node, kept)) {
      diagnostic.fixes.push_back(Fix{fmt::format("Replace the sorted indexing with `{}`", *extremum),
                                     fmt::format("{}({})", *extremum, collection.text()), range.start, range.end,
                                     Applicability::Unsafe});
    }
    // Reached with or without a fix: a withheld fix does not withdraw the finding.
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

// The class is local to this file, so this factory is how other code obtains the rule.
std::unique_ptr<const Rule> sorted_extremum_rule() { return std::make_unique<SortedExtremum>(); }

}  // namespace quelm::linter::rules
