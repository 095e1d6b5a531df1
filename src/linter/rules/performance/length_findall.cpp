// Flags counting matches through the vector of their indices:
//
//   n = length(findall(isodd, xs))   # reported; `count(isodd, xs)` allocates nothing
//
// The fix is unsafe: `findall` tests a `Dict`'s values where `count` is
// given its `key => value` pairs.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "length-findall";

constexpr std::array KINDS = {SyntaxKind::CALL_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"The index vector is built only to be measured:", "n = length(findall(isodd, xs))\n"},
    RuleExample{"The one-argument form counts a mask:", "hits = length(findall(mask))\n"},
};

// `findall(p, x)` or `findall(mask)`, with nothing that changes the count of
// arguments at run time.
bool is_plain_findall(const CallArguments& arguments) {
  // Accepting one or two arguments also promises check_node a first positional argument, which it
  // reads when the call has no argument list.
  size_t count = arguments.positional.size();
  return (count == 1 || count == 2) && arguments.keywords.empty() && !arguments.positional_incomplete &&
         !arguments.keywords_incomplete && !arguments.has_do_block;
}

// The arguments as written; of the bare `findall(x for x in xs)`, whose
// generator holds the call's parentheses, what stands between them.
std::string argument_text(const CallArguments& arguments, bool bare_generator) {
  // For `findall(isodd, xs)` the loop gives `isodd` and then `isodd, xs`. The separator is always
  // a comma and a space, whatever spacing the source has, so this text serves the message and not
  // the fix.
  std::string joined;
  for (const syntax::Expr& argument : arguments.positional) {
    if (!joined.empty()) joined += ", ";
    joined += argument.syntax().text();
  }
  // The size test protects front() and back() from an empty string and keeps `size() - 2` from
  // wrapping. The flag matters too: in `findall((xs))` the inner parentheses belong to the
  // argument and must stay.
  if (bare_generator && joined.size() >= 2 && joined.front() == '(' && joined.back() == ')') {
    // `(x for x in xs)` has 15 characters; taking 13 from index 1 leaves `x for x in xs`, so the
    // message shows one pair of parentheses around it.
    joined = joined.substr(1, joined.size() - 2);
  }
  return joined;
}

std::string message(const std::string& joined) {
  // Arguments that span several lines would break up the message, so the general wording is used
  // for them. The fix is still offered.
  if (joined.find('\n') != std::string::npos) {
    return "call `count` instead of measuring `findall`'s result, which builds an index vector just to count it";
  }
  return fmt::format(
      "call `count({0})` instead of `length(findall({0}))`, which builds an index vector just to count "
      "it",
      joined);
}

// Keeps no state between nodes; check_node works from the node and context it is given.
class LengthFindall final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag `length(findall(p, x))`, which allocates a vector of every matching index just to ask how many "
           "there are. `count(p, x)` answers with a counter and no allocation, and covers the one-argument form "
           "too: `length(findall(mask))` is `count(mask)`.\n"
           "\n"
           "Both calls must be plain — no keyword arguments, no splats — and both `length` and `findall` must be "
           "confirmed to be Base's, so a local shadow, a qualified `Base.findall`, or a file whose imports cannot "
           "be resolved reports nothing; so does a pair inside a method of `count` itself, which the advice would make "
           "call itself.\n"
           "\n"
           "The fix rewrites the pair to a `count` call carrying `findall`'s own argument list, but needs "
           "`--unsafe-fixes`: `findall` walks a collection's keys where `count` iterates its elements, which is the "
           "same walk for an array and a different one for a `Dict`, whose values `findall` tests and whose "
           "`key => value` pairs `count` does. It is withheld — the finding still stands — when the file's `count` "
           "is not Base's, or when a comment sits in the rewritten span outside the argument list.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::Unsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& node = element.as_node();
    // A cheap comparison of names that turns away other calls before arguments are matched.
    if (callee_name(node) != "length") return;
    std::optional<MatchedCall> length = match_call(node, "length", 1);
    if (!length) return;
    // The single argument of `length` must itself be the `findall` call; a variable that holds
    // such a result is not followed.
    std::optional<syntax::CallExpr> findall = as_call_to(length->positional[0].syntax(), "findall");
    if (!findall) return;
    // This is empty for a bare generator call, and that absence is the signal used below both for
    // the message and for choosing the text to carry over.
    std::optional<SyntaxNode> findall_args = syntax::child_arg_list(findall->syntax());
    CallArguments arguments = collect_call_arguments(findall->syntax(), findall_args);
    if (!is_plain_findall(arguments)) return;
    // Both names are confirmed, because a different `length` or a different `findall` would each
    // make the advice wrong.
    if (!calls_base_function(context, node) || !calls_base_function(context, findall->syntax())) return;
    // fix_name_is_base makes the same test but would withhold just the fix. Here the finding is
    // dropped too, since its message also recommends calling `count`.
    if (inside_method_of(node, "count")) return;

    syntax::TextRange range = node.range();
    Diagnostic diagnostic =
        Diagnostic::make(ID, range.start, range.end, message(argument_text(arguments, !findall_args)));
    // The bare `findall(x for x in xs)` has no argument list: its generator
    // holds the parentheses.
    SyntaxNode carried = findall_args ? *findall_args : arguments.positional[0].syntax();
    // The carried node goes into the fix verbatim, so comments inside it are kept. One between
    // `length(` and `findall` is outside this range and blocks the fix.
    const std::array kept = {rewrite::KeptRange{carried.range().start, carried.range().end}};
    // `count` is a name the fix brings in, so it needs its own check; confirming `length` and
    // `findall` says nothing about it.
    if (fix_name_is_base(context, "count", node) && !rewrite::has_comment_outside(node, kept)) {
      // The carried text already includes its parentheses, so `count` is put straight in front:
      // `length(findall(isodd, xs))` becomes `count(isodd, xs)`. The range is that of the outer
      // call, which removes both old names and the outer parentheses.
      diagnostic.fixes.push_back(Fix{"Count the matches directly with `count`", "count" + carried.text(), range.start,
                                     range.end, Applicability::Unsafe});
    }
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

std::unique_ptr<const Rule> length_findall_rule() { return std::make_unique<LengthFindall>(); }

}  // namespace quelm::linter::rules
